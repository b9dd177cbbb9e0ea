// The non-client area of windows: the frame and the caption bar. The window
// manager calls DrawWindowFrame whenever they must be drawn again: before a
// window's first paint after it is shown, moved or invalidated, when its
// text changes and when its activation changes (WM_NCACTIVATE).
#pragma once

#include "platform/user/window.h"

// Paints the frame and caption of a window that has them; nothing for one
// without. Draws through GetWindowDC.
void DrawWindowFrame(HWND window);

// Where the frame and caption lie, in window coordinates (0, 0 is the
// window's top-left corner).
struct FrameLayout {
    std::int16_t frameWidth = 0; // on every side; 0 for none
    bool thickFrame = false;     // the dialog frame rather than a one-pixel border
    RECT caption{};              // empty when the window has no caption bar
    RECT client{};               // the client area
};
FrameLayout FrameLayoutOf(HWND window);

// The system-menu box at the left of the caption bar, in window
// coordinates; empty for a window without a caption or a system menu.
RECT SystemMenuBoxOf(HWND window);

// The caption shows as active: the last WM_NCACTIVATE that reached the
// default window procedure said so.
BOOL IsFrameActive(HWND window);
