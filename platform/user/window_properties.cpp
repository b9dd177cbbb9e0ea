// Geometry, visibility, enabling, text, styles and words of windows, and the
// system metrics.
#include "platform/user/frame.h"
#include "platform/user/window_internal.h"

#include <cstring>

namespace {

// Fixed sizes in pixels that GetSystemMetrics reports; they do not follow the display, unlike the
// screen's width and height.
constexpr std::int16_t captionHeight = 20;
constexpr std::int16_t borderWidth = 1;
constexpr std::int16_t dialogFrameWidth = 4;
constexpr std::int16_t scrollArrowSize = 17;

// Tells a window its client size and then its client origin, in that order. The origin is relative
// to the parent's client area for a child and to the screen for the others. Coordinates travel as
// 16-bit words, so an x of -5 arrives as 0xFFFB and has to be read back as signed.
void SendSizeAndMove(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return;
    Box client = ClientBoxInWindow(*record);
    SendMessage(window, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(client.right - client.left),
                           static_cast<WORD>(client.bottom - client.top)));
    POINT origin = ClientOriginOnScreen(window);
    // The WM_SIZE handler may have destroyed the window, so its record is looked up again instead
    // of using the earlier pointer.
    if (Window* again = WindowOf(window); again && (again->style & WS_CHILD) != 0)
        ScreenToClient(again->parent, &origin);
    SendMessage(window, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

// Needs a live window, since the record is used without a null check; ShowWindow checks for one
// just before the call. A child is finished once it is invalidated, while a top-level window also
// has its surface updated and, unless disabled, is activated.
void Show(HWND window)
{
    Window* record = WindowOf(window);
    record->style |= WS_VISIBLE;
    InvalidateTree(window, nullptr, TRUE);
    for (HWND each : TreeOf(window))
        WindowOf(each)->framePending = true;
    if (!IsTopLevel(*record))
        return;
    SurfaceShownOrHidden(window);
    if ((record->style & WS_DISABLED) == 0)
        ActivateWindow(window, WA_ACTIVE, false);
}

void Hide(HWND window)
{
    Window* record = WindowOf(window);
    // Read before the style bit is cleared, because afterwards the window would no longer count as
    // visible.
    bool wasVisible = IsVisibleChain(window);
    record->style &= ~WS_VISIBLE;
    if (!IsTopLevel(*record)) {
        // A child that was already out of sight behind a hidden ancestor uncovers nothing, so its
        // parent needs no repaint.
        if (wasVisible) {
            Box under = WindowBox(*record);
            InvalidateTree(record->parent, &under, TRUE);
        }
        return;
    }
    SurfaceShownOrHidden(window);
    if (WindowManager.active == window)
        PassActivationOn(window);
}

// Reads `size` bytes, lowest byte first, by starting at the highest and shifting left. The bytes
// 34 12 (hex) read with size 2 give 0x1234. A negative index, or a range that runs past the end,
// gives 0.
LONG ReadExtra(const Window& record, std::int16_t index, int size)
{
    if (index < 0 || static_cast<std::size_t>(index) + size > record.extraBytes.size())
        return 0;
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | record.extraBytes[static_cast<std::size_t>(index) + i];
    return static_cast<LONG>(value);
}

// Stores four bytes, lowest first, the order ReadExtra expects. There is no range check here, so
// the caller must make sure that index + 4 fits.
void WriteExtra(Window& record, std::int16_t index, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record.extraBytes[static_cast<std::size_t>(index) + i] =
            static_cast<BYTE>(value >> (8 * i));
}

} // namespace

void GetClientRect(HWND window, RECT* rect)
{
    Window* record = WindowOf(window);
    if (record == nullptr || rect == nullptr)
        return;
    // The client box lies in window coordinates, so only its size is kept and the result starts at
    // 0,0.
    Box client = ClientBoxInWindow(*record);
    *rect = RECT{0, 0, static_cast<std::int16_t>(client.right - client.left),
                 static_cast<std::int16_t>(client.bottom - client.top)};
}

void GetWindowRect(HWND window, RECT* rect)
{
    Window* record = WindowOf(window);
    if (record == nullptr || rect == nullptr)
        return;
    // A child's stored rectangle is relative to its parent, so only the size comes from it and the
    // position is worked out on the screen.
    POINT origin = WindowOriginOnScreen(window);
    *rect = RectOf(Offset(
        Box{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top},
        origin.x, origin.y));
}

// Stores the new rectangle first, then brings the surface and client areas into line, invalidates,
// and sends WM_SIZE and WM_MOVE last, so that handlers already see the new geometry. Both messages
// go out even when only the position changed.
void MoveWindow(HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, BOOL repaint)
{
    Window* record = WindowOf(window);
    if (record == nullptr || window == WindowManager.desktop)
        return;
    RECT old = record->rect;
    // A negative width or height counts as 0: x 10 with width -5 gives left 10 and right 10.
    record->rect = RECT{x, y, static_cast<std::int16_t>(x + std::max<std::int16_t>(width, 0)),
                        static_cast<std::int16_t>(y + std::max<std::int16_t>(height, 0))};
    bool resized = old.right - old.left != record->rect.right - record->rect.left ||
                   old.bottom - old.top != record->rect.bottom - record->rect.top;
    bool topLevel = IsTopLevel(*record);
    if (topLevel)
        SurfaceMoved(window, resized);
    FollowClientAreas(window);
    // A top-level surface that changed size lost its pixels.
    if ((repaint || (topLevel && resized)) && IsVisibleChain(window)) {
        // A child leaves a gap in its parent where it used to be, so the old rectangle is
        // repainted there as well.
        if (!topLevel) {
            Box uncovered = BoxOf(old);
            InvalidateTree(record->parent, &uncovered, TRUE);
        }
        InvalidateTree(window, nullptr, TRUE);
        for (HWND each : TreeOf(window))
            WindowOf(each)->framePending = true;
    }
    SendSizeAndMove(window);
}

// The result is the earlier visibility, not success. It looks at the window's own style bit, so a
// child of a hidden parent can still count as visible. Every command but SW_HIDE shows the window,
// and asking for the present state sends nothing.
BOOL ShowWindow(HWND window, std::int16_t command)
{
    Window* record = WindowOf(window);
    if (record == nullptr || window == WindowManager.desktop)
        return FALSE;
    bool wasVisible = (record->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    if (show == wasVisible)
        return wasVisible ? TRUE : FALSE;
    SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, and Show and Hide both need a live
    // one.
    if (WindowOf(window) == nullptr)
        return wasVisible ? TRUE : FALSE;
    if (show) {
        Show(window);
        ChooseCursorUnderIt();
    } else {
        Hide(window);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    return IsVisibleChain(window) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. WM_ENABLE is sent only on a real
// change, after the style bit, focus and capture are settled.
BOOL EnableWindow(HWND window, BOOL enable)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return FALSE;
    bool wasDisabled = (record->style & WS_DISABLED) != 0;
    // The negation turns any nonzero `enable` into a plain bool, so enabling an enabled window
    // with 5 is still seen as no change.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    if (enable) {
        record->style &= ~WS_DISABLED;
    } else {
        record->style |= WS_DISABLED;
        // A disabled window must not keep the input, and neither may a child inside it.
        if (IsSelfOrDescendant(window, WindowManager.focus))
            SetFocus(0);
        if (IsSelfOrDescendant(window, WindowManager.capture))
            ReleaseCapture();
    }
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    Window* record = WindowOf(window);
    return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

void SetWindowText(HWND window, const char* text)
{
    // The text goes through the window's own procedure, which may treat it in its own way; null is
    // sent as an empty string.
    SendMessage(window, WM_SETTEXT, 0, FarPointer(text ? text : ""));
}

std::int16_t GetWindowText(HWND window, char* out, std::int16_t size)
{
    if (out == nullptr || size <= 0)
        return 0;
    // Terminated beforehand, so the caller gets an empty string even if the window writes nothing.
    out[0] = '\0';
    return static_cast<std::int16_t>(
        SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), FarPointer(out)));
}

LONG GetWindowLong(HWND window, std::int16_t index)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(record->exStyle);
    default:
        return ReadExtra(*record, index, 4);
    }
}

// Returns the previous value, or 0 on failure, so a 0 alone does not tell the two apart. A new
// style is just stored: no message or repaint follows, as it would from ShowWindow or
// EnableWindow.
LONG SetWindowLong(HWND window, std::int16_t index, LONG value)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return 0;
    LONG previous = GetWindowLong(window, index);
    switch (index) {
    case GWL_STYLE:
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        record->exStyle = static_cast<DWORD>(value);
        break;
    default:
        // WriteExtra relies on this check. With 8 extra bytes, index 4 is the last one accepted,
        // since 5 + 4 runs past the end.
        if (index < 0 || static_cast<std::size_t>(index) + 4 > record->extraBytes.size())
            return 0;
        WriteExtra(*record, index, static_cast<std::uint32_t>(value));
        break;
    }
    return previous;
}

WORD GetWindowWord(HWND window, std::int16_t index)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return 0;
    switch (index) {
    case GWW_HINSTANCE:
        return record->instance;
    case GWW_HWNDPARENT:
        return GetParent(window);
    case GWW_ID:
        return record->id;
    default:
        return static_cast<WORD>(ReadExtra(*record, index, 2));
    }
}

HWND GetParent(HWND window)
{
    // A popup's parent, as the old system answered, is its owner.
    Window* record = WindowOf(window);
    if (record == nullptr)
        return 0;
    return (record->style & WS_CHILD) != 0 ? record->parent : record->owner;
}

std::int16_t GetSystemMetrics(std::int16_t index)
{
    switch (index) {
    case SM_CXSCREEN:
        return ScreenWidth();
    case SM_CYSCREEN:
        return ScreenHeight();
    case SM_CYCAPTION:
        return captionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return borderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return dialogFrameWidth;
    case SM_CXHSCROLL:
    case SM_CYHSCROLL:
        return scrollArrowSize;
    case SM_PENWINDOWS:
        return 0; // no pen extension here
    default:
        return 0;
    }
}

// Shifts the point in place by the client origin; ScreenToClient takes the same shift away. An
// unknown window leaves the point as it was.
void ClientToScreen(HWND window, POINT* point)
{
    if (WindowOf(window) == nullptr || point == nullptr)
        return;
    POINT origin = ClientOriginOnScreen(window);
    point->x = static_cast<std::int16_t>(point->x + origin.x);
    point->y = static_cast<std::int16_t>(point->y + origin.y);
}

void ScreenToClient(HWND window, POINT* point)
{
    if (WindowOf(window) == nullptr || point == nullptr)
        return;
    POINT origin = ClientOriginOnScreen(window);
    point->x = static_cast<std::int16_t>(point->x - origin.x);
    point->y = static_cast<std::int16_t>(point->y - origin.y);
}

// Takes ownership of `state` and destroys whatever the slot held before. If the window does not
// exist, `state` is destroyed too.
bool SetControlSlot(HWND window, std::unique_ptr<ControlState> state)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return false;
    record->control = std::move(state);
    return true;
}

// The window keeps ownership, so the pointer is good only until the slot is replaced or the window
// goes. Null means no such window or an empty slot.
ControlState* ControlSlotOf(HWND window)
{
    Window* record = WindowOf(window);
    return record == nullptr ? nullptr : record->control.get();
}
