// What the SDL display does only on a Wayland compositor: it watches the
// connection, since SDL reports a compositor that went away only as a quit,
// and keeps the fullscreen views off the compositor's direct scan-out.
#pragma once

#include <SDL.h>

// Remembers the connection that `window` draws through; once is enough.
void WatchWaylandConnection(SDL_Window* window);

// When the compositor has gone: one line on standard error and the program
// ends at once with 2. Nothing more may touch the dead connection; the
// lock of nimbrel.lock goes with the process.
void EndIfCompositorGone();

// Puts a transparent pixel, in a surface of its own, over the corner of the
// fullscreen `window`, so the compositor draws the window with the rest of
// the output instead of handing its buffer to the output (direct scan-out).
// sway 1.7 keeps one record of that for all its outputs and, with a
// fullscreen window on each of two outputs, most times leaves one of them
// showing an old frame, a black screen or the desktop. Does nothing off
// Wayland.
void BlockDirectScanOut(SDL_Window* window);

// Takes the pixel away, before `window` is destroyed; with the last one the
// globals that the pixels used go too.
void UnblockDirectScanOut(SDL_Window* window);
