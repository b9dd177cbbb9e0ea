// What the SDL display does only on a Wayland compositor: it watches the
// connection, since SDL reports a compositor that went away only as a quit.
#pragma once

#include <SDL.h>

// SDL draws through a Wayland compositor.
bool SdlOnWayland();

// Remembers the connection that `window` draws through; once is enough.
void WatchWaylandConnection(SDL_Window* window);

// When the compositor has gone: one line on standard error and the program
// ends at once with 2. Nothing more may touch the dead connection; the
// lock of nimbrel.lock goes with the process.
void EndIfCompositorGone();
