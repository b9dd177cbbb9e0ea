// The saver's windows on an X server kept where they belong: each
// fullscreen on its own monitor, and above every other window.
#pragma once

#include <SDL.h>

// Puts the window back on `monitor` (root coordinates) when it is elsewhere
// or of another size, and asks the window manager to keep it fullscreen
// there (_NET_WM_STATE_FULLSCREEN, and _NET_WM_FULLSCREEN_MONITORS when the
// monitor is one of the server's Xinerama heads). The window is mapped.
void KeepXWindowFullscreen(SDL_Window* window, const SDL_Rect& monitor);

// Raises the window over whatever covers it. The window manager stacks it
// above its other windows; an override-redirect window (a menu, a popup) is
// above anything that the window manager stacks, so each one that covers
// part of the window is put just below it.
void RaiseXWindowOverAll(SDL_Window* window);
