// A change of the screen's size, as the display reports it.
#include "platform/user/input.h"
#include "platform/user/window_internal.h"

#include <vector>

namespace {

// Notes which top-level windows cover the old screen before the size changes, then sets the new
// size, gives the desktop its new rectangle and moves the noted windows to fill it. A size that is
// unchanged or not positive does nothing.
bool CoversScreen(const Window& window, std::int16_t width, std::int16_t height)
{
    return window.rect.left <= 0 && window.rect.top <= 0 && window.rect.right >= width &&
           window.rect.bottom >= height;
}

} // namespace

void InputScreenResized(std::int16_t width, std::int16_t height)
{
    std::int16_t oldWidth = ScreenWidth();
    std::int16_t oldHeight = ScreenHeight();
    if (width <= 0 || height <= 0 || (width == oldWidth && height == oldHeight))
        return;
    std::vector<HWND> covering;
    for (HWND window : WindowManager.topLevel) {
        if (CoversScreen(*WindowOf(window), oldWidth, oldHeight))
            covering.push_back(window);
    }
    SetScreenSize(width, height);
    if (Window* desktop = WindowOf(WindowManager.desktop))
        desktop->rect = RECT{0, 0, width, height};
    for (HWND window : covering) {
        // MoveWindow can run a window's own code, which may destroy another window still in the
        // list.
        if (IsWindow(window))
            MoveWindow(window, 0, 0, width, height, TRUE);
    }
}
