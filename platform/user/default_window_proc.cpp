// DefWindowProc: what a window does with a message that its own procedure
// passes on.
#include "platform/gdi/gdi.h"
#include "platform/user/frame.h"
#include "platform/user/menu.h"
#include "platform/user/window_internal.h"

#include <cstring>

namespace {

constexpr LPARAM altHeldBit = 1L << 29;

// Answers TRUE even when there is no title to take, because 0 from WM_NCCREATE would call off the
// creation. A name that is a resource number is not text and is left alone.
LRESULT TakeTitle(HWND window, LPARAM lParam)
{
    const CREATESTRUCT* create = FarPointerAs<const CREATESTRUCT>(lParam);
    Window* record = WindowOf(window);
    if (record == nullptr || create == nullptr || create->lpszName == nullptr ||
        IsIntResource(create->lpszName))
        return TRUE;
    record->text = create->lpszName;
    // The surface window was opened before the text came: it takes the caption now.
    if (IsTopLevel(*record))
        SurfaceRetitled(window);
    return TRUE;
}

// A token that leads to no pointer, such as 0, empties the text.
LRESULT StoreText(HWND window, LPARAM lParam)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return FALSE;
    const char* text = FarPointerAs<const char>(lParam);
    record->text = text ? text : "";
    if (IsTopLevel(*record))
        SurfaceRetitled(window);
    // WS_CAPTION is made of two bits, one of them the plain border, so both must be present before
    // there is a caption to redraw.
    if ((record->style & WS_CAPTION) == WS_CAPTION && IsVisibleChain(window))
        DrawWindowFrame(window);
    return TRUE;
}

// The size counts the terminating zero, the result does not: "Cancel" with size 5 gives "Canc" and
// returns 4.
LRESULT CopyText(HWND window, WPARAM size, LPARAM lParam)
{
    Window* record = WindowOf(window);
    char* out = FarPointerAs<char>(lParam);
    // Size 0 has to leave here, since size - 1u below would wrap to a huge count and the copy
    // would overrun the buffer.
    if (record == nullptr || out == nullptr || size == 0)
        return 0;
    std::size_t count = std::min<std::size_t>(record->text.size(), size - 1u);
    std::memcpy(out, record->text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

LRESULT TextLength(HWND window)
{
    Window* record = WindowOf(window);
    return record ? static_cast<LRESULT>(record->text.size()) : 0;
}

// The pair marks the window as painted; without it WM_PAINT would keep coming back.
LRESULT PaintNothing(HWND window)
{
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

// Returns 1 after filling and 0 when nothing was erased, as for a class without a brush.
LRESULT EraseWithClassBrush(HWND window, HDC dc)
{
    Window* record = WindowOf(window);
    if (record == nullptr || record->windowClass == nullptr ||
        record->windowClass->info.hbrBackground == 0)
        return 0;
    HGDIOBJ previous = SelectObject(dc, record->windowClass->info.hbrBackground);
    if (previous == 0)
        return 0;
    RECT client{};
    GetClientRect(window, &client);
    PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
    // Puts the earlier brush back, so the caller gets its device context as it was.
    SelectObject(dc, previous);
    return 1;
}

// TRUE lets the activation go: ActivateWindow takes a 0 from WM_NCACTIVATE(FALSE) as a refusal.
// The flag is kept for a hidden window too, although no frame is drawn then.
LRESULT NoteActivation(HWND window, WPARAM active)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return TRUE;
    record->frameActive = active != 0;
    if (IsVisibleChain(window))
        DrawWindowFrame(window);
    return TRUE;
}

LRESULT SystemCommand(HWND window, WPARAM command)
{
    // The low four bits are masked off, so a command that differs from SC_CLOSE only there still
    // closes the window.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(window, WM_CLOSE, 0, 0);
        break;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        TrackSystemMenu(window);
        break;
    default:
        break;
    }
    return 0;
}

// The command goes to the top-level window, so the keys work while a child has the focus. It goes
// as WM_SYSCOMMAND, which lets that window's own procedure step in first.
LRESULT SystemKey(HWND window, WPARAM key, LPARAM lParam)
{
    if (key == VK_F4 && (lParam & altHeldBit) != 0)
        SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (key == VK_SPACE && (lParam & altHeldBit) != 0)
        SendMessage(TopLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, ' ');
    return 0;
}

// A child lets its parent choose first; otherwise the class cursor shows
// over the client area.
LRESULT ChooseCursor(HWND window, LPARAM lParam)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return FALSE;
    if ((record->style & WS_CHILD) != 0 &&
        SendMessage(record->parent, WM_SETCURSOR, window, lParam) != 0)
        return TRUE;
    // Looked up again, because the parent's handler may have destroyed this window and the old
    // pointer would then be dangling.
    record = WindowOf(window);
    if (record == nullptr)
        return FALSE;
    if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT)
        SetCursor(record->windowClass ? record->windowClass->info.hCursor : 0);
    else
        SetCursor(LoadCursor(0, IDC_ARROW));
    return TRUE;
}

// Tests from the inside out, and the order decides where areas overlap: a point in both the system
// menu box and the caption is HTSYSMENU. What is left within the window counts as border.
LRESULT HitTest(HWND window, LPARAM lParam)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return HTNOWHERE;
    POINT origin = WindowOriginOnScreen(window);
    // Turns screen into window coordinates: with the origin at 100, x 130 becomes 30. The signed
    // cast keeps points left of or above the screen's origin negative.
    int x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))) - origin.x;
    int y = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam))) - origin.y;
    FrameLayout layout = FrameLayoutOf(window);
    if (BoxOf(layout.client).Contains(x, y))
        return HTCLIENT;
    if (BoxOf(SystemMenuBoxOf(window)).Contains(x, y))
        return HTSYSMENU;
    if (BoxOf(layout.caption).Contains(x, y))
        return HTCAPTION;
    Box whole{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    return whole.Contains(x, y) ? HTBORDER : HTNOWHERE;
}

} // namespace

// A message not listed here gets 0. WM_CLOSE destroys the window at once, so a procedure that
// wants to ask first must handle it and not pass it on.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        return TakeTitle(window, lParam);
    case WM_NCDESTROY:
        ForgetSystemMenu(window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        return PaintNothing(window);
    case WM_ERASEBKGND:
        return EraseWithClassBrush(window, static_cast<HDC>(wParam));
    case WM_SETTEXT:
        return StoreText(window, lParam);
    case WM_GETTEXT:
        return CopyText(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return TextLength(window);
    case WM_NCACTIVATE:
        return NoteActivation(window, wParam);
    case WM_SYSCOMMAND:
        return SystemCommand(window, wParam);
    case WM_SYSKEYDOWN:
        return SystemKey(window, wParam, lParam);
    case WM_SETCURSOR:
        return ChooseCursor(window, lParam);
    case WM_NCHITTEST:
        return HitTest(window, lParam);
    default:
        return 0;
    }
}
