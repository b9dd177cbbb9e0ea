// Shows a part of an 8-bit surface in an SDL window, through the system
// palette: one table look-up per pixel straight into the window's pixels
// (shared with the X server, or SDL's window surface) when they are
// XRGB8888, as on X11 and Wayland desktops.
#pragma once

#include "platform/gdi/present.h"

#include <SDL.h>

// Converts `area` of the surface (surface coordinates; what lies outside the
// window's part is left out) into the window, whose top-left pixel shows
// surface point `part`, each surface pixel a `scale` x `scale` block, and
// puts that area on screen. False when the window has no surface to draw
// into. The window keeps no copy of what it shows: after an exposure the
// surface is presented again.
bool PresentToWindow(SDL_Window* window, POINT part, int scale, const Surface& surface,
                     const XrgbTable& table, const RECT& area);
