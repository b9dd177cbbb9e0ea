// The system menu inside the window manager: its items, the popup that
// shows them, and the window's copy that goes with the window.
#pragma once

#include "platform/types.h"

#include <vector>

struct MenuItem {
    WPARAM command;   // the WM_SYSCOMMAND code it sends
    const char* text; // "&Close\tAlt+F4": mnemonic, then the key after a tab
    UINT state;       // MF_ENABLED, or MF_GRAYED and/or MF_DISABLED
};

// The items of the window's system menu: its own copy, or the default one.
std::vector<MenuItem> SystemMenuItems(HWND window);
// Opens the system menu of `window` below its system-menu box and runs it
// until an item is chosen or the menu is closed; a chosen item sends
// WM_SYSCOMMAND with its command to the window. Nothing for a window
// without WS_SYSMENU, or while a menu is already open.
void TrackSystemMenu(HWND window);
// Drops the window's copy; the window manager calls this as the window goes.
void ForgetSystemMenu(HWND window);
// Drops every copy, for a window manager that starts afresh.
void ResetSystemMenus();
