// The "SCROLLBAR" class, horizontal: two arrows, a trough and a square
// thumb. It reports to its parent with WM_HSCROLL and never moves itself:
// the parent answers with SetScrollPos.
#include "platform/gdi/chrome.h"
#include "platform/user/control_classes.h"
#include "platform/user/dialog.h"

#include <algorithm>
#include <optional>

namespace {

constexpr UINT repeatTimer = 1;
// The first step is reported on the press itself, the second after this longer wait, so a short
// click makes one step. Repeat then sets the timer to the shorter interval.
constexpr UINT firstRepeatMs = 400;
constexpr UINT repeatMs = 50;

enum class BarPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// `position` is what the parent has set; `trackPosition` is what the user drags. They stay apart
// until the parent answers a report with SetScrollPos, so a drag that is broken off falls back to
// `position`.
struct ScrollBarState : ControlState {
    std::int16_t minimum = 0;
    std::int16_t maximum = 0;
    std::int16_t position = 0;
    BarPart tracking = BarPart::None; // the part the mouse holds
    bool overTrackedPart = false;     // the mouse is still over it
    std::int16_t trackPosition = 0;   // where the dragged thumb stands
    int grabOffset = 0;               // mouse x minus the thumb's left edge
    bool focused = false;
};

// Where the parts of a bar lie, in client pixels. Each part is framed in
// black and shares its frame's column with its neighbour, as the era drew it.
struct BarLayout {
    int width = 0;
    int height = 0;
    int arrow = 0;      // each arrow is a square this wide
    int troughLeft = 0; // the trough runs between the arrows' inner columns
    int troughRight = 0;
    int thumbLeft = 0;
    int thumbWidth = 0; // 0: no thumb (an empty range or a disabled bar)
};

ScrollBarState* Find(HWND bar)
{
    return ControlStateOf<ScrollBarState>(bar);
}

void Redraw(HWND bar)
{
    InvalidateRect(bar, nullptr, TRUE);
}

// Takes an int so that a sum beyond 16 bits is limited before it is narrowed. If the minimum is
// above the maximum, the result is the maximum.
std::int16_t Clamp(const ScrollBarState& state, int position)
{
    if (position < state.minimum)
        position = state.minimum;
    if (position > state.maximum)
        position = state.maximum;
    return static_cast<std::int16_t>(position);
}

// The thumb's left edge travels over `room` pixels. A bar 100 wide and 16 high has arrows of 16, a
// trough from 15 to 85 and a room of 85 - 15 - 16 = 54; in a range of 0 to 10, position 5 puts the
// thumb at 15 + 5 * 54 / 10 = 42.
BarLayout LayoutOf(HWND bar, const ScrollBarState& state, std::int16_t position)
{
    RECT client;
    GetClientRect(bar, &client);
    BarLayout layout;
    layout.width = client.right - client.left;
    layout.height = client.bottom - client.top;
    // Half the width at most, so the two arrows never overlap on a narrow bar.
    layout.arrow = std::min(layout.height, layout.width / 2);
    layout.troughLeft = layout.arrow - 1;
    layout.troughRight = layout.width - layout.arrow + 1;
    const int room = layout.troughRight - layout.troughLeft - layout.arrow;
    // The range test also keeps the division below from dividing by zero. With a negative room the
    // thumb would not fit between the arrows, so the bar goes without one.
    if (state.maximum > state.minimum && room >= 0 && IsWindowEnabled(bar)) {
        layout.thumbWidth = layout.arrow;
        layout.thumbLeft =
            layout.troughLeft + (position - state.minimum) * room / (state.maximum - state.minimum);
    }
    return layout;
}

// The arrows are tested first, so a column they share with the trough or the thumb counts as the
// arrow's. Without a thumb there is no page up or page down, and the trough answers None.
BarPart PartAt(const BarLayout& layout, int x)
{
    if (x < 0 || x >= layout.width)
        return BarPart::None;
    if (x < layout.arrow)
        return BarPart::LineUp;
    if (x >= layout.width - layout.arrow)
        return BarPart::LineDown;
    if (layout.thumbWidth == 0)
        return BarPart::None;
    if (x < layout.thumbLeft)
        return BarPart::PageUp;
    if (x >= layout.thumbLeft + layout.thumbWidth)
        return BarPart::PageDown;
    return BarPart::Thumb;
}

// The position whose thumb has its left edge nearest to `thumbLeft`.
std::int16_t PositionAt(const BarLayout& layout, const ScrollBarState& state, int thumbLeft)
{
    const int room = layout.troughRight - layout.troughLeft - layout.thumbWidth;
    if (room <= 0)
        return state.minimum;
    const int span = state.maximum - state.minimum;
    const int offset = thumbLeft - layout.troughLeft;
    // Half of `room` is added to round to the nearest position. With a room of 54 and a range of 0
    // to 10, a thumb dragged to 45 gives (30 * 10 + 27) / 54 = 6, whose own place is 47; position
    // 5 would lie at 42. Clamp catches a thumb pulled past either end.
    return Clamp(state, state.minimum + (offset * span + room / 2) / room);
}

WPARAM CodeOf(BarPart part)
{
    switch (part) {
    case BarPart::LineUp:
        return SB_LINEUP;
    case BarPart::LineDown:
        return SB_LINEDOWN;
    case BarPart::PageUp:
        return SB_PAGEUP;
    case BarPart::PageDown:
        return SB_PAGEDOWN;
    // The thumb has no step code: StartTracking and Repeat leave it out before they ask, and
    // DragThumb and FinishTracking name its codes themselves.
    default:
        return SB_ENDSCROLL;
    }
}

// The position travels in the low word for the thumb's codes; the bar's
// handle is always in the high word.
void Report(HWND bar, WPARAM code, std::int16_t position = 0)
{
    // The WORD cast keeps a negative position from spreading into the handle's half: -1 travels as
    // 0xFFFF. The parent handles the message before this returns and may have moved the bar by
    // then.
    SendMessage(GetParent(bar), WM_HSCROLL, code, MAKELPARAM(static_cast<WORD>(position), bar));
}

// The cast to 16 signed bits matters while the mouse is captured: left of the bar, a low word of
// 0xFFFB must read as -5, not 65531.
int MouseX(LPARAM point)
{
    return static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(point)));
}

int MouseY(LPARAM point)
{
    return static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(point)));
}

// The layout is worked out anew from the current position, so the answer changes when the parent
// moves the thumb, even if the mouse stays still.
bool OverPart(HWND bar, BarPart part, LPARAM point)
{
    const ScrollBarState* state = Find(bar);
    if (state == nullptr)
        return false;
    RECT client;
    GetClientRect(bar, &client);
    const int y = MouseY(point);
    if (y < client.top || y >= client.bottom)
        return false;
    return PartAt(LayoutOf(bar, *state, state->position), MouseX(point)) == part;
}

void DragThumb(HWND bar, LPARAM point)
{
    ScrollBarState* state = Find(bar);
    if (state == nullptr)
        return;
    const BarLayout layout = LayoutOf(bar, *state, state->position);
    // Taking off `grabOffset` keeps the thumb under the spot where it was grabbed. If it stood at
    // 42 and was pressed at x = 50, the offset is 8, and a mouse at 53 asks for a left edge of 45.
    const std::int16_t position = PositionAt(layout, *state, MouseX(point) - state->grabOffset);
    // Many mouse moves fall on the same position; the parent hears only of a change.
    if (position == state->trackPosition)
        return;
    state->trackPosition = position;
    Redraw(bar);
    Report(bar, SB_THUMBTRACK, position);
}

void FollowMouse(HWND bar, LPARAM point)
{
    ScrollBarState* state = Find(bar);
    if (state == nullptr)
        return;
    // A dragged thumb follows x alone, however far the mouse strays above or below the bar. The
    // other parts only change between their pressed and released look.
    if (state->tracking == BarPart::Thumb) {
        DragThumb(bar, point);
        return;
    }
    const bool over = OverPart(bar, state->tracking, point);
    if (over != state->overTrackedPart) {
        state->overTrackedPart = over;
        Redraw(bar);
    }
}

// While an arrow or the trough is held, its step repeats, as long as the
// mouse stays over that part (the thumb may have come to it meanwhile).
void Repeat(HWND bar)
{
    const ScrollBarState* state = Find(bar);
    if (state == nullptr || state->tracking == BarPart::Thumb)
        return;
    // The timer message's lParam is not a mouse position, so the cursor is asked for and brought
    // into client pixels, as OverPart expects.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(bar, &cursor);
    const BarPart part = state->tracking;
    if (OverPart(bar, part, MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y))))
        Report(bar, CodeOf(part));
    // Set again even when nothing was reported, so the steps go on once the mouse comes back to
    // the part. This also replaces the longer first wait.
    SetTimer(bar, repeatTimer, repeatMs, nullptr);
}

// Returns false, with nothing captured, for a disabled bar or a press on no part. Otherwise the
// bar holds the mouse, and an arrow or the trough has already reported its first step.
bool StartTracking(HWND bar, LPARAM point)
{
    ScrollBarState* state = Find(bar);
    if (state == nullptr || !IsWindowEnabled(bar))
        return false;
    const BarLayout layout = LayoutOf(bar, *state, state->position);
    const BarPart part = PartAt(layout, MouseX(point));
    if (part == BarPart::None)
        return false;
    if ((GetWindowLong(bar, GWL_STYLE) & WS_TABSTOP) != 0)
        SetFocus(bar);
    SetCapture(bar);
    // The tracking state is complete before Report, because the parent may call back into the bar
    // while it handles the step.
    state->tracking = part;
    state->overTrackedPart = true;
    state->trackPosition = state->position;
    state->grabOffset = MouseX(point) - layout.thumbLeft;
    Redraw(bar);
    if (part != BarPart::Thumb) {
        Report(bar, CodeOf(part));
        SetTimer(bar, repeatTimer, firstRepeatMs, nullptr);
    }
    return true;
}

// `released` is false when the capture was lost or the program is quitting. The dragged position
// is then not reported, but SB_ENDSCROLL is still sent, so the parent sees every scroll end.
void FinishTracking(HWND bar, bool released)
{
    KillTimer(bar, repeatTimer);
    // Another window may have taken the capture, which is one way the loop ends; that capture must
    // be left alone.
    if (GetCapture() == bar)
        ReleaseCapture();
    ScrollBarState* state = Find(bar);
    if (state == nullptr)
        return;
    const BarPart part = state->tracking;
    // Cleared before the reports, so that a repaint the parent causes shows the thumb at the
    // position it sets, no longer at the dragged one.
    state->tracking = BarPart::None;
    Redraw(bar);
    if (part == BarPart::Thumb && released)
        Report(bar, SB_THUMBPOSITION, state->trackPosition);
    Report(bar, SB_ENDSCROLL);
}

// The bar's own loop while the mouse holds it: the message filter sees each
// message first; other windows and timers keep being served.
void TrackMouse(HWND bar, LPARAM point)
{
    if (!StartTracking(bar, point))
        return;
    MSG message{};
    bool released = false;
    // Ends by itself when the capture goes elsewhere, for instance because a handler run from this
    // loop took it.
    while (GetCapture() == bar) {
        if (!GetMessage(&message, 0, 0, 0)) {
            // This loop has swallowed the quit message, so it is posted again for the loop
            // outside.
            PostQuitMessage(static_cast<std::int16_t>(message.wParam));
            break;
        }
        if (CallMessageFilter(&message, MSGF_SCROLLBAR))
            continue;
        const bool mine = message.hwnd == bar;
        if (mine && message.message == WM_LBUTTONUP) {
            // The release may lie at a point no move reported; following it first makes the final
            // thumb position count.
            FollowMouse(bar, message.lParam);
            released = true;
            break;
        }
        if (mine && message.message == WM_MOUSEMOVE)
            FollowMouse(bar, message.lParam);
        else if (mine && message.message == WM_TIMER && message.wParam == repeatTimer)
            Repeat(bar);
        else {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    // A handler may have destroyed the bar while the loop ran.
    if (IsWindow(bar))
        FinishTracking(bar, released);
}

struct KeyScroll {
    WPARAM key;
    WPARAM code;
};

constexpr KeyScroll keyScrolls[] = {
    {VK_LEFT, SB_LINEUP},  {VK_UP, SB_LINEUP},     {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},
    {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_LEFT},      {VK_END, SB_RIGHT},
};

// A key counts as a whole scroll: its code, then SB_ENDSCROLL at once, without waiting for the key
// to come up. Keys not in the table are ignored.
void KeyDown(HWND bar, WPARAM key)
{
    if (!IsWindowEnabled(bar))
        return;
    for (const KeyScroll& entry : keyScrolls) {
        if (entry.key == key) {
            Report(bar, entry.code);
            Report(bar, SB_ENDSCROLL);
            return;
        }
    }
}

void SetFocused(HWND bar, bool focused)
{
    if (ScrollBarState* state = Find(bar)) {
        state->focused = focused;
        Redraw(bar);
    }
}

// While the thumb is dragged it shows where the mouse has it, not where the
// parent last put the bar.
void DrawBar(Painter& painter, HWND bar, const ScrollBarState& state)
{
    const bool dragging = state.tracking == BarPart::Thumb;
    const BarLayout layout = LayoutOf(bar, state, dragging ? state.trackPosition : state.position);
    const bool disabled = !IsWindowEnabled(bar);
    const bool pressed = state.overTrackedPart;
    // The order matters: the trough goes first, then the arrows and the thumb over the frame
    // columns they share.
    DrawScrollTrough(painter, MakeRect(layout.troughLeft, 0, layout.troughRight, layout.height));
    DrawScrollArrow(painter, MakeRect(0, 0, layout.arrow, layout.height), ArrowDirection::Left,
                    pressed && state.tracking == BarPart::LineUp, disabled);
    DrawScrollArrow(painter, MakeRect(layout.width - layout.arrow, 0, layout.width, layout.height),
                    ArrowDirection::Right, pressed && state.tracking == BarPart::LineDown,
                    disabled);
    if (layout.thumbWidth == 0)
        return;
    const RECT thumb =
        MakeRect(layout.thumbLeft, 0, layout.thumbLeft + layout.thumbWidth, layout.height);
    DrawScrollThumb(painter, thumb);
    if (state.focused)
        painter.DottedFocusRect(MakeRect(thumb.left + 2, 2, thumb.right - 2, thumb.bottom - 2));
}

void Paint(HWND bar)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(bar, &paint);
    const ScrollBarState* state = Find(bar);
    if (std::optional<Painter> painter = DevicePainter(dc); painter && state != nullptr)
        DrawBar(*painter, bar, *state);
    EndPaint(bar, &paint);
}

// Only the SB_CTL forms exist: the window must be a scroll-bar control.
ScrollBarState* ControlOf(HWND window, std::int16_t bar)
{
    return bar == SB_CTL ? Find(window) : nullptr;
}

} // namespace

LRESULT ScrollBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE && !MakeControlState<ScrollBarState>(window))
        return FALSE;
    // Without a state, as before WM_NCCREATE has made one, messages take the default path; the
    // cases below can count on a state.
    if (Find(window) == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The second of two quick presses arrives as a double click and must step the bar like the
    // first.
    case WM_LBUTTONDBLCLK:
        TrackMouse(window, lParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, wParam);
        return 0;
    case WM_SETFOCUS:
        SetFocused(window, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocused(window, false);
        return 0;
    case WM_ENABLE:
        Redraw(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole bar
    case WM_PAINT:
        Paint(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Returns the old position, or 0 if the window is no scroll bar. The parent gets no report, so it
// can call this while handling WM_HSCROLL without setting off another.
std::int16_t SetScrollPos(HWND window, std::int16_t bar, std::int16_t position, BOOL redraw)
{
    ScrollBarState* state = ControlOf(window, bar);
    if (state == nullptr)
        return 0;
    const std::int16_t old = state->position;
    state->position = Clamp(*state, position);
    if (redraw)
        Redraw(window);
    return old;
}

std::int16_t GetScrollPos(HWND window, std::int16_t bar)
{
    const ScrollBarState* state = ControlOf(window, bar);
    return state == nullptr ? 0 : state->position;
}

void SetScrollRange(HWND window, std::int16_t bar, std::int16_t minimum, std::int16_t maximum,
                    BOOL redraw)
{
    ScrollBarState* state = ControlOf(window, bar);
    if (state == nullptr)
        return;
    state->minimum = minimum;
    state->maximum = maximum;
    // A narrower range pulls the position in: 8 becomes 5 when the range shrinks to 0 to 5.
    state->position = Clamp(*state, state->position);
    if (redraw)
        Redraw(window);
}

// Either pointer may be null. For anything but a scroll-bar control both ends read 0.
void GetScrollRange(HWND window, std::int16_t bar, std::int16_t* minimum, std::int16_t* maximum)
{
    const ScrollBarState* state = ControlOf(window, bar);
    if (minimum != nullptr)
        *minimum = state == nullptr ? 0 : state->minimum;
    if (maximum != nullptr)
        *maximum = state == nullptr ? 0 : state->maximum;
}
