// The "STATIC" class: word-wrapped text aligned left, centred or right, and
// the icon, told apart by the low four bits of the style.
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr std::int16_t iconPixels = iconSize;

struct StaticState : ControlState {
    HICON icon = 0;
};

StaticState* StateOf(HWND control)
{
    return ControlStateOf<StaticState>(control);
}

DWORD StyleOf(HWND control)
{
    return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
}

// The result indexes `staticStyles` without a check, so the mask must leave only values from 0 to
// 15.
DWORD KindOf(HWND control)
{
    return StyleOf(control) & SS_TYPEMASK;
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
    // GetWindowRect gives screen pixels, while MoveWindow places a child in its parent's client
    // pixels. Without the conversion the control would jump by the parent's offset on the screen.
    POINT corner{outer.left, outer.top};
    const HWND parent = GetParent(control);
    if (parent != 0)
        ScreenToClient(parent, &corner);
    MoveWindow(control, corner.x, corner.y, iconPixels, iconPixels, TRUE);
}

// Returns the icon held before, which becomes the answer to STM_SETICON. An icon of 0 empties the
// control but leaves its size as it is.
HICON SetIcon(HWND control, StaticState& state, HICON icon)
{
    const HICON old = state.icon;
    state.icon = icon;
    if (icon != 0)
        SizeToIcon(control);
    Redraw(control);
    return old;
}

struct StockIconName {
    const char* name;
    StockIcon icon;
};

const StockIconName stockIcons[] = {
    {IDI_EXCLAMATION, StockIcon::Exclamation},
    {IDI_HAND, StockIcon::Hand},
};

// Draws by comparing handles, so it relies on LoadIcon giving the same handle for a stock name
// each time. An icon that matches no entry leaves just the background. The unused flags are there
// to fit `StaticStyle::paint`.
void PaintIcon(Painter& painter, HWND control, UINT)
{
    const StaticState* state = StateOf(control);
    const HICON icon = state == nullptr ? 0 : state->icon;
    for (const StockIconName& stock : stockIcons)
        if (icon != 0 && icon == LoadIcon(0, stock.name))
            DrawStockIcon(painter, 0, 0, stock.icon);
}

// Text in black, or grey and etched while disabled.
void PaintLabel(Painter& painter, HWND control, UINT flags)
{
    RECT client;
    GetClientRect(control, &client);
    // Capped at 32766 so that the length plus its terminator, 32767, still fits the 16-bit count
    // passed to GetWindowText.
    const LRESULT length = std::min<LRESULT>(SendMessage(control, WM_GETTEXTLENGTH, 0, 0), 0x7FFE);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowText(control, text.data(), static_cast<std::int16_t>(length + 1));
    // SS_NOPREFIX is separate from the kind, so it is added to the table's flags here and works
    // with each alignment.
    if ((StyleOf(control) & SS_NOPREFIX) != 0)
        flags |= TEXT_NOPREFIX;
    if (IsWindowEnabled(control))
        PaintText(painter, client, text.c_str(), flags, ChromeColour::Text);
    else
        PaintDisabledText(painter, client, text.c_str(), flags);
}

// Pairs a painter with its text flags, so that alignments differ only by table entry and Paint
// needs no switch.
struct StaticStyle {
    UINT textFlags;
    void (*paint)(Painter&, HWND, UINT);
};

// Indexed by the style's low four bits; other kinds show as SS_LEFT.
constexpr StaticStyle leftStyle{TEXT_LEFT | TEXT_WORDWRAP, PaintLabel};
// clang-format off
constexpr StaticStyle staticStyles[16] = {
    leftStyle,                                 // SS_LEFT
    {TEXT_CENTRE | TEXT_WORDWRAP, PaintLabel}, // SS_CENTER
    {TEXT_RIGHT | TEXT_WORDWRAP, PaintLabel},  // SS_RIGHT
    {0, PaintIcon},                            // SS_ICON
    leftStyle, leftStyle, leftStyle, leftStyle, leftStyle, leftStyle, leftStyle, leftStyle,
    leftStyle, leftStyle, leftStyle, leftStyle,
};
// clang-format on

void Paint(HWND control)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(control, &paint);
    if (std::optional<Painter> painter = DevicePainter(dc)) {
        RECT client;
        GetClientRect(control, &client);
        // The whole client area is filled first, since WM_ERASEBKGND leaves it untouched;
        // otherwise a shorter text would show the rest of the old one.
        painter->FillRect(client, ChromeColour::Window);
        const StaticStyle& style = staticStyles[KindOf(control)];
        style.paint(*painter, control, style.textFlags);
    }
    EndPaint(control, &paint);
}

} // namespace

LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE && !MakeControlState<StaticState>(window))
        return FALSE;
    StaticState* state = StateOf(window);
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST: // the mouse goes through to whatever lies below
        return HTTRANSPARENT;
    case STM_SETICON:
        // A text control refuses the icon and answers 0; storing it would also shrink the label to
        // the icon's size.
        return KindOf(window) == SS_ICON ? SetIcon(window, *state, wParam) : 0;
    case STM_GETICON:
        return state->icon;
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first; the repaint then reads it back through
        // GetWindowText.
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
