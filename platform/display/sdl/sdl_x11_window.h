// The X connection and window behind an SDL window, for the files that
// speak X themselves. Kept apart from sdl_x11.h: Xlib's names (None,
// Status, Bool) stay out of the files that only use SDL.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

// False when the window is not on X (or is null).
bool XWindowOf(SDL_Window* window, Display*& display, Window& xwindow);
