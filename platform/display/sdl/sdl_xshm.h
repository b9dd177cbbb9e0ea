// A window's pixels in memory shared with the X server, put on the screen
// without waiting for the server. SDL's window surface waits for a reply
// after every put, which makes the running saver sleep and wake once more
// for each frame.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>

struct XShmPixels {
    std::uint32_t* pixels = nullptr; // XRGB8888, top-down rows
    std::size_t pitchBytes = 0;
    int width = 0;
    int height = 0;
};

// The window's shared pixels at its present size, but no larger than
// `largest` (what there is to show in it), made (or made again) as needed.
// Nothing when the window is not on X, when the server cannot share
// memory with this client (a display across the network, a server without
// MIT-SHM) or when its pixels are not XRGB8888: the caller then draws
// through SDL's window surface.
std::optional<XShmPixels> XShmPixelsOf(SDL_Window* window, SDL_Point largest);

// Asks the server to show `area` of the window's shared pixels; returns at
// once.
void PutXShmPixels(SDL_Window* window, const SDL_Rect& area);

// Shows all of them again (after an exposure); false when the window has
// none.
bool PutAllXShmPixels(SDL_Window* window);

// Gives the window's shared pixels back, once the server is done with them;
// before the window is destroyed.
void ForgetXShmPixels(SDL_Window* window);
