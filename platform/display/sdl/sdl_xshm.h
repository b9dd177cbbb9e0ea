// A window's pixels in memory shared with the X server, put on the screen
// in bands. SDL's window surface waits for a reply after every put, which
// makes the running saver sleep and wake once more for each frame, and keeps
// a copy of the whole window.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// A band of a window's shared pixels: `rows` rows of the window from row
// `top` on, the whole width.
struct XShmBand {
    std::uint32_t* pixels = nullptr; // XRGB8888, row `top` first
    std::size_t pitchBytes = 0;
    int top = 0;
    int rows = 0;
};

// The size that the window's shared pixels cover: the window's present size,
// but no larger than `largest` (what there is to show in it); its bands are
// made (or made again) as needed. Nothing when the window is not on X, when
// the server cannot share memory with this client (a display across the
// network, a server without MIT-SHM) or when its pixels are not XRGB8888:
// the caller then draws through SDL's window surface.
std::optional<SDL_Point> XShmSizeOf(SDL_Window* window, SDL_Point largest);

// Puts `area` of the window on screen a band at a time: `fill` writes each
// band's rows, then the server is asked to show them. A band is written
// again only once the server has taken what it showed before, so a frame
// needs a few bands of memory rather than a copy of the screen. Bands start
// at area.y and hold a multiple of `rowMultiple` rows. Returns once the last
// band is asked for, without waiting for the server.
void PutXShmArea(SDL_Window* window, const SDL_Rect& area, int rowMultiple,
                 const std::function<void(const XShmBand&)>& fill);

// Gives the window's shared pixels back, once the server is done with them;
// before the window is destroyed.
void ForgetXShmPixels(SDL_Window* window);
