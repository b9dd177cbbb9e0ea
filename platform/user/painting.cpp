// Device contexts of windows, the update area, BeginPaint and EndPaint.
// Every window draws into its top-level window's surface.
#include "platform/gdi/gdi.h"
#include "platform/user/frame.h"
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

// The client area in its own coordinates, so its top left is always 0,0 wherever the frame places
// it.
Box WholeClient(const Window& record)
{
    Box client = ClientBoxInWindow(record);
    return Box{0, 0, client.right - client.left, client.bottom - client.top};
}

// Keeps a single bounding rectangle, not a region: adding 20,20,30,30 to 0,0,10,10 leaves
// 0,0,30,30. A request to erase sticks until the update is taken or validated, even if later
// additions do not ask for it.
void AddToUpdate(Window& record, const Box& area, bool erase)
{
    if (area.Empty())
        return;
    record.update = RectOf(record.updatePending ? Unite(BoxOf(record.update), area) : area);
    record.updatePending = true;
    record.erasePending = record.erasePending || erase;
}

void Forget(std::vector<HDC>& contexts, HDC dc)
{
    contexts.erase(std::remove(contexts.begin(), contexts.end(), dc), contexts.end());
}

// The first window of `root`'s tree, in pre-order, that waits for a paint.
// Walked in place: the message loop asks before every wait.
bool FindPaintInTree(HWND root, HWND filter, HWND* out)
{
    const Window* record = WindowOf(root);
    if (record == nullptr)
        return false;
    if (record->updatePending && (filter == 0 || root == filter) && IsVisibleChain(root)) {
        *out = root;
        return true;
    }
    for (HWND child : record->children) {
        if (FindPaintInTree(child, filter, out))
            return true;
    }
    return false;
}

} // namespace

// Parents come before their children, so a child's pixels are painted over its parent's and not
// the other way round.
bool FindWindowToPaint(HWND filter, HWND* out)
{
    for (HWND topLevel : WindowManager.topLevel) {
        if (FindPaintInTree(topLevel, filter, out))
            return true;
    }
    return false;
}

void ValidateIfStillInvalid(HWND window)
{
    // A procedure that answers WM_PAINT without BeginPaint would get it for ever.
    if (Window* record = WindowOf(window)) {
        // The rectangle in `update` may stay behind: it is not read while updatePending is false,
        // and the next addition replaces it.
        record->updatePending = false;
        record->erasePending = false;
    }
}

// `area` is in client coordinates of `window`; null means the whole client area. Each level cuts
// it to its own client area before passing it down.
void InvalidateTree(HWND window, const Box* area, bool erase)
{
    Window* record = WindowOf(window);
    if (record == nullptr || window == WindowManager.desktop)
        return;
    Box reach = area ? Intersect(*area, WholeClient(*record)) : WholeClient(*record);
    AddToUpdate(*record, reach, erase);
    // Children draw into the same pixels, so what repaints the parent
    // repaints them after it.
    for (HWND child : record->children) {
        Window* childRecord = WindowOf(child);
        if ((childRecord->style & WS_VISIBLE) == 0)
            continue;
        Box childBox = WindowBox(*childRecord);
        Box touched = Intersect(childBox, reach);
        if (touched.Empty())
            continue;
        // The child's frame lies inside the parent's client area, so the parent's repaint covers
        // it; BeginPaint draws it again when this is set.
        childRecord->framePending = true;
        Box clientInWindow = ClientBoxInWindow(*childRecord);
        // From parent client to child client coordinates: with the child at 50,40 and its client
        // inset by 2,2, a touched corner at 60,50 becomes 8,8.
        Box inChildClient = Offset(touched, -childBox.left - clientInWindow.left,
                                   -childBox.top - clientInWindow.top);
        InvalidateTree(child, &inChildClient, erase);
    }
}

// Common path for all window contexts. `clientClip` is in client coordinates and narrows the
// drawable area further; null adds no limit. The new context is listed on its window, which is how
// ReleaseDC recognises it and ReleaseDeviceContextsOf finds it.
HDC MakeWindowDC(HWND window, bool wholeWindow, const Box* clientClip)
{
    if (window == 0)
        window = GetDesktopWindow();
    Window* record = WindowOf(window);
    if (record == nullptr)
        return 0;
    HDC dc = 0;
    if (window == WindowManager.desktop) {
        // The desktop has no pixels of its own, but answers GetDeviceCaps.
        dc = CreateDeviceContext(nullptr, POINT{0, 0}, record->rect);
    } else {
        Surface* surface = WindowOf(TopLevelOf(window))->surface.get();
        POINT origin = wholeWindow ? WindowOriginInSurface(window) : ClientOriginInSurface(window);
        Box clip = DrawableBoxInSurface(window, wholeWindow);
        // The clip is moved to surface coordinates first: 0,0,10,10 with the origin at 30,50
        // becomes 30,50,40,60.
        if (clientClip != nullptr)
            clip = Intersect(clip, Offset(*clientClip, origin.x, origin.y));
        dc = CreateDeviceContext(surface, origin, clip.Empty() ? RECT{} : RectOf(clip));
    }
    if (dc != 0)
        record->deviceContexts.push_back(dc);
    return dc;
}

// clientContexts repeats handles that are also in deviceContexts, so destroying from the one list
// is enough, but both must be emptied.
void ReleaseDeviceContextsOf(Window& window)
{
    for (HDC dc : window.deviceContexts)
        DestroyDeviceContext(dc);
    window.deviceContexts.clear();
    window.clientContexts.clear();
}

// Moves contexts still held from GetDC to where their client areas are now, for the window and its
// descendants. Contexts from GetWindowDC and BeginPaint are not in clientContexts and keep their
// origin and clip.
void FollowClientAreas(HWND window)
{
    for (HWND each : TreeOf(window)) {
        Window* record = WindowOf(each);
        if (record == nullptr || record->clientContexts.empty())
            continue;
        Box clip = DrawableBoxInSurface(each, false);
        for (HDC dc : record->clientContexts)
            MoveDeviceContext(dc, ClientOriginInSurface(each),
                              clip.Empty() ? RECT{} : RectOf(clip));
    }
}

HDC GetDC(HWND window)
{
    HDC dc = MakeWindowDC(window, false, nullptr);
    if (Window* record = WindowOf(window);
        dc != 0 && record != nullptr && window != WindowManager.desktop)
        record->clientContexts.push_back(dc);
    return dc;
}

HDC GetWindowDC(HWND window)
{
    return MakeWindowDC(window, true, nullptr);
}

// `window` must be the one the context was obtained for, with 0 for the desktop. A context not
// listed there, such as one already released, gives 0 and is left alone.
std::int16_t ReleaseDC(HWND window, HDC dc)
{
    Window* record = WindowOf(window == 0 ? WindowManager.desktop : window);
    if (record == nullptr)
        return 0;
    auto found = std::find(record->deviceContexts.begin(), record->deviceContexts.end(), dc);
    if (found == record->deviceContexts.end())
        return 0;
    record->deviceContexts.erase(found);
    Forget(record->clientContexts, dc);
    DestroyDeviceContext(dc);
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    Window* record = WindowOf(window);
    if (record == nullptr || paint == nullptr)
        return 0;
    if (record->framePending) {
        record->framePending = false;
        DrawWindowFrame(window);
        // Looked up again because the window may no longer exist once its frame has been drawn.
        record = WindowOf(window);
        if (record == nullptr)
            return 0;
    }
    Box update = record->updatePending ? BoxOf(record->update) : Box{};
    bool erase = record->updatePending && record->erasePending;
    // Cleared before WM_ERASEBKGND is sent, so anything the handler invalidates stays pending for
    // another paint instead of being lost.
    record->updatePending = false;
    record->erasePending = false;
    // With nothing pending, `update` is empty, and so are the clip and rcPaint.
    HDC dc = MakeWindowDC(window, false, &update);
    paint->hdc = dc;
    paint->rcPaint = RectOf(update);
    paint->fErase = FALSE;
    // fErase tells the procedure that the background still needs erasing.
    if (erase && SendMessage(window, WM_ERASEBKGND, dc, 0) == 0)
        paint->fErase = TRUE;
    return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint != nullptr)
        ReleaseDC(window, paint->hdc);
}

void InvalidateRect(HWND window, const RECT* area, BOOL erase)
{
    // Window 0 means all top-level windows; the same rectangle is then taken in each one's own
    // client coordinates.
    if (window == 0) {
        for (HWND topLevel : std::vector<HWND>(WindowManager.topLevel))
            InvalidateRect(topLevel, area, erase);
        return;
    }
    Box box = area ? BoxOf(*area) : Box{};
    InvalidateTree(window, area ? &box : nullptr, erase != FALSE);
}

// Paints at once by sending WM_PAINT directly, past the queue and its posted messages, to the
// window and its descendants. Handles are looked up one by one because an earlier paint handler
// may have destroyed a later window.
void UpdateWindow(HWND window)
{
    for (HWND each : TreeOf(window)) {
        Window* record = WindowOf(each);
        if (record != nullptr && record->updatePending && IsVisibleChain(each)) {
            SendMessage(each, WM_PAINT, 0, 0);
            ValidateIfStillInvalid(each);
        }
    }
}
