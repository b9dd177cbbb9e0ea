// The "STATIC" class: word-wrapped text aligned left, centred or right, and
// the icon, told apart by the low four bits of the style.
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"

#include <unordered_map>

namespace {

constexpr std::int16_t iconPixels = 32;

struct StaticState {
    HICON icon = 0;
};

struct StaticClassRecord {
    std::unordered_map<HWND, StaticState> states;
};

StaticClassRecord Statics;

DWORD KindOf(HWND control)
{
    return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & 0x0F;
}

void Redraw(HWND control)
{
    InvalidateRect(control, nullptr, TRUE);
}

// An icon control takes the icon's size, whatever its template said.
void SizeToIcon(HWND control)
{
    RECT outer;
    GetWindowRect(control, &outer);
    POINT corner{outer.left, outer.top};
    const HWND parent = GetParent(control);
    if (parent != 0)
        ScreenToClient(parent, &corner);
    MoveWindow(control, corner.x, corner.y, iconPixels, iconPixels, TRUE);
}

HICON SetIcon(HWND control, HICON icon)
{
    StaticState& state = Statics.states[control];
    const HICON old = state.icon;
    state.icon = icon;
    if (icon != 0)
        SizeToIcon(control);
    Redraw(control);
    return old;
}

void Paint(HWND control)
{
    PAINTSTRUCT paint;
    BeginPaint(control, &paint);
    EndPaint(control, &paint);
}

} // namespace

LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Statics.states[window] = StaticState{};
        return 0;
    case WM_NCDESTROY:
        Statics.states.erase(window);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON:
        return KindOf(window) == SS_ICON ? SetIcon(window, wParam) : 0;
    case STM_GETICON:
        return Statics.states[window].icon;
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(window, message, wParam, lParam);
        Redraw(window);
        return result;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers what the control shows
    case WM_PAINT:
        Paint(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
