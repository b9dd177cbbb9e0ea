// Window classes and the window table: registering, creating and destroying.
#include "platform/user/window_manager.h"

#include "platform/user/display_driver.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/failures.h"
#include "platform/kernel/text.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/help_window.h"
#include "platform/user/scripted_input.h"
#include "platform/user/menu.h"
#include "platform/user/window_internal.h"

#include <algorithm>
#include <new>

// Keeps the registered classes and the table of live windows, and takes a window from creation to
// its last message. Creation finds the class, adds a record, links it into its parent's children
// or the top-level z-order, then lets the window procedure accept or refuse it. Destruction hides
// the window, moves activation away, sends the farewell messages and erases the records. Those
// messages can run code that creates or destroys other windows, so handles are looked up again
// after them, and a `destroying` flag stops a second teardown.
WindowManagerRecord WindowManager;

namespace {

// Names are compared without regard to case, so "Button" and "BUTTON" are one class. The pointer
// stays good as more classes are registered, because the vector holds owning pointers and the
// class itself does not move.
const WindowClass* FindClass(const char* name)
{
    if (name == nullptr || IsIntResource(name))
        return nullptr;
    for (const std::unique_ptr<WindowClass>& windowClass : WindowManager.classes)
        if (lstrcmpi(windowClass->name.c_str(), name) == 0)
            return windowClass.get();
    return nullptr;
}

// The next free handle; handles are not reused soon, so that a stale handle
// does not name a new window.
HWND NewHandle()
{
    // Counting goes on from the last handle given, not from the lowest free one. With 7 given last
    // and 8 still in use, the answer is 9. Zero is skipped because it means no window.
    HWND candidate = WindowManager.lastHandle;
    do {
        ++candidate;
    } while (candidate == 0 || WindowOf(candidate) != nullptr);
    WindowManager.lastHandle = candidate;
    return candidate;
}

Window& AddRecord(std::unique_ptr<Window> record)
{
    HWND handle = NewHandle();
    record->handle = handle;
    // Taken before the move empties `record`. The window lives on the heap, so the reference holds
    // until its table entry is erased.
    Window& added = *record;
    WindowManager.windows.emplace(handle, std::move(record));
    return added;
}

// Makes the desktop record on first need and refreshes its rectangle on every call, so it follows
// the current screen size. It has no class and is not entered in the top-level z-order.
void EnsureDesktop()
{
    Window* desktop = WindowOf(WindowManager.desktop);
    if (desktop == nullptr) {
        auto record = std::make_unique<Window>();
        record->procedure = DefWindowProc;
        record->style = WS_VISIBLE | WS_CLIPCHILDREN;
        desktop = &AddRecord(std::move(record));
        WindowManager.desktop = desktop->handle;
    }
    desktop->rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
}

std::unique_ptr<Window> NewRecord(const WindowClass& windowClass, DWORD exStyle, DWORD style,
                                  RECT rect, HWND parent, HMENU menu, HINSTANCE instance)
{
    auto record = std::make_unique<Window>();
    record->windowClass = &windowClass;
    record->procedure = windowClass.info.lpfnWndProc;
    record->style = style & ~WS_VISIBLE; // shown once WM_CREATE has agreed
    record->exStyle = exStyle;
    record->instance = instance;
    record->rect = rect;
    // A negative cbWndExtra counts as none; the extra bytes start at zero.
    record->extraBytes.assign(
        static_cast<std::size_t>(std::max<int>(windowClass.info.cbWndExtra, 0)), 0);
    // The `menu` argument has two meanings: for a child window it carries the child's id. For
    // other windows `parent` names an owner, raised to its top-level window, and the desktop as
    // parent means no owner.
    if ((style & WS_CHILD) != 0) {
        record->parent = parent;
        record->id = menu;
    } else if (parent != 0 && parent != WindowManager.desktop) {
        record->owner = TopLevelOf(parent);
    }
    return record;
}

// A child's parent must exist by now, which CreateWindowEx has checked. May throw std::bad_alloc;
// AddWindow then undoes whatever was done.
void LinkIntoTree(Window& record)
{
    if ((record.style & WS_CHILD) != 0) {
        // A new child goes to the bottom: the first made stays on top.
        WindowOf(record.parent)->children.push_back(record.handle);
        return;
    }
    if (ShouldFail(Failure::WindowMemory))
        throw std::bad_alloc();
    record.surface = std::make_unique<Surface>();
    record.surface->Resize(static_cast<std::int16_t>(record.rect.right - record.rect.left),
                           static_cast<std::int16_t>(record.rect.bottom - record.rect.top));
    InsertTopLevel(record.handle);
    OpenSurfaceFor(record.handle);
}

// Sends no messages itself. It also serves windows whose creation stopped halfway: an unknown
// handle is ignored, and a child not yet in its parent's list is simply not found there. The table
// entry goes last, since the steps before it still use the record.
void UnlinkAndErase(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr)
        return;
    KillTimersOf(window);
    RemovePostedMessagesFor(window);
    ReleaseDeviceContextsOf(*record);
    if (IsTopLevel(*record)) {
        CloseSurfaceFor(*record);
        RemoveTopLevel(window);
    } else if (Window* parent = WindowOf(record->parent)) {
        std::erase(parent->children, window);
    }
    if (WindowManager.active == window)
        WindowManager.active = 0;
    WindowManager.windows.erase(window);
}

// Makes the window's record and links it into the tree. Memory that runs out
// on the way leaves nothing behind and gives 0, the API's failure, rather than
// an exception through CreateWindowEx.
HWND AddWindow(const WindowClass& windowClass, DWORD exStyle, DWORD style, RECT rect, HWND parent,
               HMENU menu, HINSTANCE instance)
{
    // Stays 0 if memory runs out before the record is in the table; the cleanup below then has
    // nothing to remove.
    HWND window = 0;
    try {
        Window& record =
            AddRecord(NewRecord(windowClass, exStyle, style, rect, parent, menu, instance));
        window = record.handle;
        LinkIntoTree(record);
    } catch (const std::bad_alloc&) {
        UnlinkAndErase(window);
        return 0;
    }
    return window;
}

// What the other areas of user/ keep beside the window table, each emptied
// by its own reset.
// clang-format off
constexpr void (*areaResets[])() = {
    ResetMessageQueue,
    ResetTimers,
    ResetInputState,
    ResetCursorState,
    ClearSchedule,
    ResetHooks,
    ResetSystemMenus,
    ResetHelpWindow,
    ResetDialogManager,
};
// clang-format on

// Takes a window that is being destroyed off the screen, without messages to it.
void TakeOffScreen(HWND window)
{
    Window* record = WindowOf(window);
    // Asked before WS_VISIBLE is cleared, as the answer would be no afterwards. Only a child that
    // could really be seen leaves an area of its parent to repaint.
    bool wasVisible = IsVisibleChain(window);
    record->style &= ~WS_VISIBLE;
    if (IsTopLevel(*record)) {
        SurfaceShownOrHidden(window);
        return;
    }
    if (wasVisible) {
        Box under = WindowBox(*record);
        InvalidateTree(record->parent, &under, TRUE);
    }
}

} // namespace

BOOL RegisterClass(const WNDCLASS* windowClass)
{
    if (ShouldFail(Failure::RegisterClass))
        return FALSE;
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IsIntResource(windowClass->lpszClassName) ||
        windowClass->lpszClassName[0] == '\0' || FindClass(windowClass->lpszClassName) != nullptr)
        return FALSE;
    auto record = std::make_unique<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->info = *windowClass;
    // The copied info still points at the caller's string, so it is turned to the record's own
    // copy, which lives as long as the class.
    record->info.lpszClassName = record->name.c_str();
    WindowManager.classes.push_back(std::move(record));
    return TRUE;
}

// The instance plays no part: classes are found by name alone. The lpszClassName handed out points
// into the registered class.
BOOL GetClassInfo(HINSTANCE /*instance*/, const char* className, WNDCLASS* out)
{
    const WindowClass* windowClass = FindClass(className);
    if (windowClass == nullptr || out == nullptr)
        return FALSE;
    *out = windowClass->info;
    return TRUE;
}

// Sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE in that order, then shows the window if
// WS_VISIBLE was asked for. Gives 0 when the class is unknown, a child has no usable parent,
// memory runs out, or the window is refused or destroyed on the way.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                    std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, const void* createParams)
{
    if (ShouldFail(Failure::CreateWindowEx))
        return 0;
    EnsureDesktop();
    const WindowClass* windowClass = FindClass(className);
    Window* parentRecord = WindowOf(parent);
    if (windowClass == nullptr)
        return 0;
    // A parent already being destroyed takes no new children, since the list of windows to tear
    // down has been or is about to be drawn up.
    if ((style & WS_CHILD) != 0 && (parentRecord == nullptr || parentRecord->destroying))
        return 0;
    // Negative sizes count as 0: x = 10 with width = -5 gives right = 10, an empty rectangle
    // rather than an inverted one.
    RECT rect{x, y, static_cast<std::int16_t>(x + std::max<std::int16_t>(width, 0)),
              static_cast<std::int16_t>(y + std::max<std::int16_t>(height, 0))};
    HWND window = AddWindow(*windowClass, exStyle, style, rect, parent, menu, instance);
    if (window == 0)
        return 0;

    // clang-format off
    CREATESTRUCT create{createParams, instance, menu, parent, height, width, y, x,
                        static_cast<LONG>(style), title, className, exStyle};
    // clang-format on
    if (SendMessage(window, WM_NCCREATE, 0, FarPointer(&create)) == 0) {
        // A window refused at WM_NCCREATE gets WM_NCDESTROY but no WM_DESTROY. One refused at
        // WM_CREATE, below, goes through the whole of DestroyWindow.
        SendMessage(window, WM_NCDESTROY, 0, 0);
        UnlinkAndErase(window);
        return 0;
    }
    if (SendMessage(window, WM_CREATE, 0, FarPointer(&create)) == -1) {
        DestroyWindow(window);
        return 0;
    }
    // The WM_CREATE handler may have destroyed its own window, so the record is looked up afresh.
    Window* created = WindowOf(window);
    if (created == nullptr)
        return 0;
    Box client = ClientBoxInWindow(*created);
    SendMessage(window, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(client.right - client.left),
                           static_cast<WORD>(client.bottom - client.top)));
    POINT origin = ClientOriginOnScreen(window);
    if (created->style & WS_CHILD)
        ScreenToClient(created->parent, &origin);
    SendMessage(window, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    // Tests the caller's style, because NewRecord left WS_VISIBLE out of the record's.
    if ((style & WS_VISIBLE) != 0 && IsWindow(window))
        ShowWindow(window, SW_SHOW);
    return IsWindow(window) ? window : 0;
}

HWND CreateWindow(const char* className, const char* title, DWORD style, std::int16_t x,
                  std::int16_t y, std::int16_t width, std::int16_t height, HWND parent, HMENU menu,
                  HINSTANCE instance, const void* createParams)
{
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance,
                          createParams);
}

// FALSE for an unknown window, for the desktop, and for a window already on its way out, so a
// handler that calls this again for the same window does no harm.
BOOL DestroyWindow(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr || record->destroying || window == WindowManager.desktop)
        return FALSE;
    record->destroying = true;
    // Owned windows go first, whole.
    std::vector<HWND> owned;
    // Collected first, because destroying an owned window changes the z-order list being walked.
    for (HWND other : WindowManager.topLevel)
        if (Window* otherRecord = WindowOf(other); otherRecord && otherRecord->owner == window)
            owned.push_back(other);
    for (HWND each : owned)
        DestroyWindow(each);

    // Drawn up after the owned windows are gone, as their handlers may have changed the tree.
    // Marking all of it keeps handlers from destroying a member separately or adding children to
    // it, so the list stays true through the loops below.
    std::vector<HWND> tree = TreeOf(window);
    for (HWND each : tree)
        WindowOf(each)->destroying = true;
    TakeOffScreen(window);
    DropFocusAndCaptureIn(window);
    if (WindowManager.active == window)
        PassActivationOn(window);
    // WM_DESTROY goes from the root down while all the records still exist.
    for (HWND each : tree)
        SendMessage(each, WM_DESTROY, 0, 0);
    // Backwards, so children go before their parents: for a tree listed A, B, C, WM_DESTROY
    // arrives as A, B, C and WM_NCDESTROY as C, B, A. A child can thus still take itself off its
    // parent's list.
    for (auto each = tree.rbegin(); each != tree.rend(); ++each) {
        SendMessage(*each, WM_NCDESTROY, 0, 0);
        UnlinkAndErase(*each);
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return WindowOf(window) != nullptr ? TRUE : FALSE;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

HWND GetDesktopWindow()
{
    EnsureDesktop();
    return WindowManager.desktop;
}

// Drops all windows and classes without sending messages. Device contexts and surfaces are given
// up first, while the records that hold them still exist; the other areas are reset once the table
// is empty.
void ResetWindowManager()
{
    for (auto& [handle, record] : WindowManager.windows) {
        ReleaseDeviceContextsOf(*record);
        if (IsTopLevel(*record))
            CloseSurfaceFor(*record);
    }
    WindowManager = WindowManagerRecord{};
    for (void (*reset)() : areaResets)
        reset();
}
