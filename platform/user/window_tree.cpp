/*
 * Works out where the windows recorded in WindowManager lie, what they may paint and which one is
 * under a point, and keeps the stacking order of the top-level windows. A child's rectangle is
 * relative to its parent's client area, so positions and clipping are found by climbing parent
 * links to the first window without WS_CHILD. WindowOf turns handles into records, and the climbs
 * end when it gives null. Arithmetic on boxes is done in int; values are cut to 16 bits when a
 * RECT or POINT is made.
 */
#include "platform/user/dialog.h"
#include "platform/user/frame.h"
#include "platform/user/window_internal.h"

#include <algorithm>

Box BoxOf(const RECT& rect)
{
    return Box{rect.left, rect.top, rect.right, rect.bottom};
}

RECT RectOf(const Box& box)
{
    return RECT{static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
                static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)};
}

// Boxes that do not meet give an inverted result: spans 0..10 and 20..30 yield left 20 and right
// 10. Callers must expect that.
Box Intersect(const Box& a, const Box& b)
{
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

Box Unite(const Box& a, const Box& b)
{
    // An empty box must not take part: one at 0,0 would stretch a span of 50..60 to 0..60.
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return Box{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

Box Offset(const Box& box, int dx, int dy)
{
    return Box{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

// The record stays owned by the map, so the pointer is good only while the window's entry exists.
// Code that sends messages looks the handle up again afterwards.
Window* WindowOf(HWND window)
{
    auto found = WindowManager.windows.find(window);
    return found == WindowManager.windows.end() ? nullptr : found->second.get();
}

bool IsTopLevel(const Window& window)
{
    return (window.style & WS_CHILD) == 0 && window.handle != WindowManager.desktop;
}

HWND TopLevelOf(HWND window)
{
    Window* record = WindowOf(window);
    while (record != nullptr && (record->style & WS_CHILD) != 0)
        record = WindowOf(record->parent);
    return record ? record->handle : 0;
}

// A window counts as its own descendant. The climb ends at the first window without WS_CHILD, so
// an owned popup is not a descendant of its owner.
bool IsSelfOrDescendant(HWND ancestor, HWND window)
{
    for (Window* record = WindowOf(window); record != nullptr; record = WindowOf(record->parent)) {
        if (record->handle == ancestor)
            return true;
        if ((record->style & WS_CHILD) == 0)
            return false;
    }
    return false;
}

// An unknown handle gives false, but a chain that runs out of parents after visible windows only
// gives true.
bool IsVisibleChain(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return false;
    for (; record != nullptr; record = WindowOf(record->parent)) {
        if ((record->style & WS_VISIBLE) == 0)
            return false;
        if ((record->style & WS_CHILD) == 0)
            return true;
    }
    return true;
}

bool IsEnabledChain(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return false;
    for (; record != nullptr; record = WindowOf(record->parent)) {
        if ((record->style & WS_DISABLED) != 0)
            return false;
        if ((record->style & WS_CHILD) == 0)
            return true;
    }
    return true;
}

// Parents come before their children. With 2 and 3 under root 1, and 4 under 2, the list grows
// from 1 to 1 2 3 and then to 1 2 4 3. Child lists must name existing windows only, as their
// records are used unchecked.
std::vector<HWND> TreeOf(HWND root)
{
    std::vector<HWND> tree;
    if (WindowOf(root) == nullptr)
        return tree;
    tree.push_back(root);
    // An index is used because insert can reallocate the vector, and size() is read each time so
    // that added windows are visited too.
    for (std::size_t next = 0; next < tree.size(); ++next) {
        // Insert each window's children right after it: a pre-order walk.
        const std::vector<HWND>& children = WindowOf(tree[next])->children;
        tree.insert(tree.begin() + static_cast<std::ptrdiff_t>(next) + 1, children.begin(),
                    children.end());
    }
    return tree;
}

namespace {

// The thick dialog frame: a modal frame, a dialog frame without a border,
// or a sizing frame. DS_MODALFRAME is a dialog style, and only dialogs carry
// class styles among the top-level windows.
bool HasThickFrame(const Window& window)
{
    if ((window.exStyle & WS_EX_DLGMODALFRAME) != 0 || (window.style & WS_THICKFRAME) != 0)
        return true;
    // WS_CAPTION is both of these bits together, so WS_DLGFRAME has to stand alone here; otherwise
    // a plain captioned window would get the thick frame.
    if ((window.style & (WS_DLGFRAME | WS_BORDER)) == WS_DLGFRAME)
        return true;
    return IsTopLevel(window) && (window.style & DS_MODALFRAME) != 0;
}

} // namespace

Insets NonClientInsets(const Window& window)
{
    int frame = 0;
    if (HasThickFrame(window))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if ((window.style & WS_BORDER) != 0)
        frame = GetSystemMetrics(SM_CXBORDER);
    Insets insets{frame, frame, frame, frame};
    // The whole mask is compared because WS_BORDER alone is one of its two bits. With a frame of 4
    // and a caption of 20, the top inset becomes 24 and the others stay 4.
    if ((window.style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

Box WindowBox(const Window& window)
{
    return BoxOf(window.rect);
}

Box ClientBoxInWindow(const Window& window)
{
    Insets insets = NonClientInsets(window);
    Box whole = WindowBox(window);
    // Clamped at 0 so that a window smaller than its frame has an empty client area instead of an
    // inverted one.
    int width = std::max(whole.right - whole.left - insets.left - insets.right, 0);
    int height = std::max(whole.bottom - whole.top - insets.top - insets.bottom, 0);
    return Box{insets.left, insets.top, insets.left + width, insets.top + height};
}

namespace {

// The window's top-left corner: its position plus its ancestors' client
// origins, up to the screen or, with stopAtTopLevel, the top-level window's
// surface.
POINT WindowOriginBelow(HWND window, bool stopAtTopLevel)
{
    int x = 0;
    int y = 0;
    for (Window* record = WindowOf(window); record != nullptr;) {
        bool topLevel = (record->style & WS_CHILD) == 0;
        // A top-level window's surface starts at its own corner, so its position counts only on
        // screen. A child at 10,5 in a window at 100,50 whose client area starts at 4,24 lies at
        // 14,29 in the surface and at 114,79 on screen.
        if (!(topLevel && stopAtTopLevel)) {
            x += record->rect.left;
            y += record->rect.top;
        }
        if (topLevel)
            break;
        record = WindowOf(record->parent);
        if (record != nullptr) {
            Box client = ClientBoxInWindow(*record);
            x += client.left;
            y += client.top;
        }
    }
    return POINT{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

POINT PlusClientOffset(POINT origin, HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return origin;
    Box client = ClientBoxInWindow(*record);
    return POINT{static_cast<std::int16_t>(origin.x + client.left),
                 static_cast<std::int16_t>(origin.y + client.top)};
}

} // namespace

POINT WindowOriginOnScreen(HWND window)
{
    return WindowOriginBelow(window, false);
}

POINT ClientOriginOnScreen(HWND window)
{
    return PlusClientOffset(WindowOriginOnScreen(window), window);
}

POINT WindowOriginInSurface(HWND window)
{
    return WindowOriginBelow(window, true);
}

POINT ClientOriginInSurface(HWND window)
{
    return PlusClientOffset(WindowOriginInSurface(window), window);
}

// The part of the top-level window's surface this window may paint: its own box cut by the client
// area of each ancestor. Overlapping siblings are not taken out.
Box DrawableBoxInSurface(HWND window, bool wholeWindow)
{
    Window* record = WindowOf(window);
    if (record == nullptr || !IsVisibleChain(window))
        return Box{};
    POINT origin = WindowOriginInSurface(window);
    Box own = wholeWindow ? Box{0, 0, record->rect.right - record->rect.left,
                                record->rect.bottom - record->rect.top}
                          : ClientBoxInWindow(*record);
    Box area = Offset(own, origin.x, origin.y);
    while ((record->style & WS_CHILD) != 0) {
        record = WindowOf(record->parent);
        if (record == nullptr)
            return Box{};
        // The ancestor's client box is moved into the same surface coordinates before the cut, so
        // both boxes share one origin.
        POINT parentOrigin = WindowOriginInSurface(record->handle);
        area = Intersect(area, Offset(ClientBoxInWindow(*record), parentOrigin.x, parentOrigin.y));
    }
    return area;
}

// An owned window inherits the band from its owner, through as many owners as there are, so owner
// links must not form a loop.
bool InTopmostBand(const Window& window)
{
    if ((window.exStyle & WS_EX_TOPMOST) != 0)
        return true;
    Window* owner = WindowOf(window.owner);
    return owner != nullptr && InTopmostBand(*owner);
}

void RemoveTopLevel(HWND window)
{
    std::erase(WindowManager.topLevel, window);
}

// The front of the list is the top of the stack. A topmost window goes to the very front, any
// other just below the topmost band: with T1 T2 A B, inserting B gives T1 T2 B A.
void InsertTopLevel(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return;
    // Taken out first, which keeps the handle from being listed twice; doing it after the search
    // would invalidate the position found.
    RemoveTopLevel(window);
    std::vector<HWND>& order = WindowManager.topLevel;
    auto position = order.begin();
    if (!InTopmostBand(*record)) {
        position = std::find_if(order.begin(), order.end(), [](HWND other) {
            Window* otherRecord = WindowOf(other);
            return otherRecord != nullptr && !InTopmostBand(*otherRecord);
        });
    }
    order.insert(position, window);
}

void RaiseTopLevel(HWND window)
{
    InsertTopLevel(window);
    // Owned windows stay above their owner, in the order they had.
    std::vector<HWND> owned;
    // Collected from the back because each raise lands in front of the one before. If P and Q are
    // owned by O and the order is P Q O, raising O gives O P Q, then Q goes up, then P, which
    // restores P Q O. The list is complete before any raise, since raising reorders topLevel.
    for (auto it = WindowManager.topLevel.rbegin(); it != WindowManager.topLevel.rend(); ++it) {
        Window* record = WindowOf(*it);
        if (record != nullptr && record->owner == window)
            owned.push_back(*it);
    }
    for (HWND each : owned)
        RaiseTopLevel(each);
}

namespace {

// The message runs the window's own procedure, which may destroy windows, so callers check the
// handle again. The casts to WORD keep the bits of negative coordinates.
LRESULT HitCode(HWND window, POINT at)
{
    return SendMessage(window, WM_NCHITTEST, 0,
                       MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

bool Covers(HWND window, POINT at)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return BoxOf(rect).Contains(at.x, at.y);
}

// The visible, enabled child of `parent` under the point that does not let
// the mouse through; its hit code in `code`.
HWND ChildAt(HWND parent, POINT at, LRESULT* code)
{
    // Walks a copy, as a hit test can change the child list. The first match wins, so list order
    // decides between overlapping children.
    for (HWND child : std::vector<HWND>(WindowOf(parent)->children)) {
        Window* record = WindowOf(child);
        if (record == nullptr || (record->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE ||
            !Covers(child, at))
            continue;
        *code = HitCode(child, at);
        if (*code != HTTRANSPARENT && WindowOf(child) != nullptr)
            return child;
    }
    return 0;
}

} // namespace

// Front to back, the first top-level window that accepts the point wins, and the search then goes
// down into its children. A disabled top-level window can still be returned, while a disabled
// child is passed over in favour of what lies behind it.
HWND WindowAt(POINT at, LRESULT* code)
{
    for (HWND topLevel : std::vector<HWND>(WindowManager.topLevel)) {
        Window* record = WindowOf(topLevel);
        if (record == nullptr || (record->style & WS_VISIBLE) == 0 || !Covers(topLevel, at))
            continue;
        *code = HitCode(topLevel, at);
        if (*code == HTTRANSPARENT || WindowOf(topLevel) == nullptr)
            continue;
        HWND found = topLevel;
        // Kept apart from *code because ChildAt also writes the codes of children it rejects, and
        // the code of the window found so far must survive.
        LRESULT childCode = 0;
        // Only a hit in the client area can belong to a child; a caption or border hit ends the
        // search.
        while (*code == HTCLIENT && WindowOf(found) != nullptr) {
            HWND child = ChildAt(found, at, &childCode);
            if (child == 0)
                break;
            found = child;
            *code = childCode;
        }
        return found;
    }
    return 0;
}

FrameLayout FrameLayoutOf(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return FrameLayout{};
    Insets insets = NonClientInsets(*record);
    Box client = ClientBoxInWindow(*record);
    FrameLayout layout;
    layout.frameWidth = static_cast<std::int16_t>(insets.left);
    layout.thickFrame = insets.left > 0 && HasThickFrame(*record);
    // The top inset exceeds the left one only when a caption was added. With insets of 4 and 24,
    // the caption strip runs from y 4 to y 24.
    if (insets.top > insets.left) {
        int width = record->rect.right - record->rect.left;
        layout.caption = RectOf(Box{insets.left, insets.left, width - insets.right, insets.top});
    }
    layout.client = RectOf(client);
    return layout;
}

BOOL IsFrameActive(HWND window)
{
    Window* record = WindowOf(window);
    return record != nullptr && record->frameActive ? TRUE : FALSE;
}
