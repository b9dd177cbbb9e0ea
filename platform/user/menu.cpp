// The system menu's items: every window starts with the default menu, and
// GetSystemMenu(window, FALSE) gives it a copy of its own to change.
#include "platform/user/menu.h"

#include "platform/user/dialog.h"

#include <algorithm>

namespace {

// Holds a separate item list for each window that asked for one and serves the shared default to
// the rest. GetSystemMenu makes the copy and names it by a handle, EnableMenuItem changes it
// through that handle, and SystemMenuItems returns the items as they then stand. ForgetSystemMenu
// drops the copy, after which its handle finds nothing.
constexpr UINT unavailable = MF_GRAYED | MF_DISABLED;
// No moving by keyboard in this layer, so Move is shown but never offered.
const MenuItem defaultSystemMenu[] = {
    {SC_MOVE, "&Move", MF_GRAYED},
    {SC_CLOSE, "&Close\tAlt+F4", MF_ENABLED},
};

struct SystemMenuCopy {
    HMENU handle = 0;
    HWND window = 0;
    std::vector<MenuItem> items;
};

struct SystemMenusRecord {
    std::vector<SystemMenuCopy> copies;
    HMENU lastHandle = 0;
};

SystemMenusRecord SystemMenus;

// The pointer leads into the vector, so it holds only until a copy is added or removed.
SystemMenuCopy* CopyOfWindow(HWND window)
{
    auto copy = std::find_if(SystemMenus.copies.begin(), SystemMenus.copies.end(),
                             [window](const SystemMenuCopy& c) { return c.window == window; });
    return copy != SystemMenus.copies.end() ? &*copy : nullptr;
}

SystemMenuCopy* CopyOfHandle(HMENU menu)
{
    auto copy = std::find_if(SystemMenus.copies.begin(), SystemMenus.copies.end(),
                             [menu](const SystemMenuCopy& c) { return c.handle == menu; });
    return copy != SystemMenus.copies.end() ? &*copy : nullptr;
}

// The next handle that no copy holds; 0 when all are taken.
HMENU FreeHandle()
{
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        // Counting on from the last handle delays the reuse of a freed one. After 0xFFFF comes 1,
        // because 0 means failure.
        SystemMenus.lastHandle =
            static_cast<HMENU>(SystemMenus.lastHandle == 0xFFFF ? 1 : SystemMenus.lastHandle + 1);
        if (CopyOfHandle(SystemMenus.lastHandle) == nullptr) {
            return SystemMenus.lastHandle;
        }
    }
    return 0;
}

} // namespace

std::vector<MenuItem> SystemMenuItems(HWND window)
{
    const SystemMenuCopy* copy = CopyOfWindow(window);
    if (copy != nullptr) {
        return copy->items;
    }
    return std::vector<MenuItem>(std::begin(defaultSystemMenu), std::end(defaultSystemMenu));
}

void ForgetSystemMenu(HWND window)
{
    std::erase_if(SystemMenus.copies,
                  [window](const SystemMenuCopy& copy) { return copy.window == window; });
}

void ResetSystemMenus()
{
    SystemMenus = SystemMenusRecord{};
}

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    if (revert) {
        ForgetSystemMenu(window);
        return 0;
    }
    if (!IsWindow(window)) {
        return 0;
    }
    if (const SystemMenuCopy* copy = CopyOfWindow(window)) {
        return copy->handle;
    }
    HMENU handle = FreeHandle();
    if (handle == 0) {
        return 0;
    }
    // The window has no copy yet, so SystemMenuItems supplies the default items here.
    SystemMenus.copies.push_back(SystemMenuCopy{handle, window, SystemMenuItems(window)});
    return handle;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    SystemMenuCopy* copy = CopyOfHandle(menu);
    if (copy == nullptr) {
        return -1;
    }
    for (MenuItem& entry : copy->items) {
        if (entry.command == item) {
            UINT previous = entry.state;
            // Other flag bits are dropped, and MF_ENABLED clears both. Graying an enabled Close
            // returns 0, the old state; -1 is kept for an unknown menu or item.
            entry.state = flags & unavailable;
            return static_cast<BOOL>(previous);
        }
    }
    return -1;
}
