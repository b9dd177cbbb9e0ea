// The X connection and window behind an SDL window, for the files that
// speak X themselves. Kept apart from sdl_x11.h: Xlib's names (None,
// Status, Bool) stay out of the files that only use SDL.
#pragma once

#include "platform/display/sdl/sdl_window_system.h"

struct XWindowRef {
    Display* display = nullptr; // null when the window is not on X (or is null)
    Window window = 0;
};

inline XWindowRef XWindowOf(SDL_Window* window)
{
    std::optional<SDL_SysWMinfo> info = WindowSystemOf(window, SDL_SYSWM_X11);
    if (!info)
        return XWindowRef{};
    return XWindowRef{info->info.x11.display, info->info.x11.window};
}
