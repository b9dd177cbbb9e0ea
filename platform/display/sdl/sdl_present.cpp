/*
 * Turns an area of the 8-bit surface into window pixels: the area is clipped to what the window
 * shows, converted through the colour table, and only that rectangle is put on screen.
 * PresentToWindow fills memory shared with the X server band by band, or falls back to SDL's
 * window surface when there is none. There XRGB8888 pixels are written in place, and other formats
 * go through a temporary copy.
 */
#include "platform/display/sdl/sdl_present.h"

#include "platform/display/sdl/sdl_xshm.h"

#include <algorithm>
#include <optional>

namespace {

// `area` within the surface and within the part that a target of the given
// size shows, whole blocks only.
RECT VisibleArea(const RECT& area, POINT part, int scale, int targetWidth, int targetHeight,
                 const Surface& surface)
{
    // The division drops a block that would fit only in part: a target 101 pixels wide at scale 2,
    // with part.x 10, ends at column 60. Areas that don't meet come out with left >= right or top
    // >= bottom, which callers must test with Empty.
    return RECT{
        static_cast<std::int16_t>(std::max({int{area.left}, int{part.x}, 0})),
        static_cast<std::int16_t>(std::max({int{area.top}, int{part.y}, 0})),
        static_cast<std::int16_t>(
            std::min({int{area.right}, part.x + targetWidth / scale, int{surface.width}})),
        static_cast<std::int16_t>(
            std::min({int{area.bottom}, part.y + targetHeight / scale, int{surface.height}})),
    };
}

void Convert(const Surface& surface, const XrgbTable& table, const RECT& area, POINT origin,
             int scale, std::uint32_t* target, std::size_t pitchBytes)
{
    if (scale == 1)
        ConvertToXrgb(surface, table, area, origin, target, pitchBytes);
    else
        ConvertToXrgbInBlocks(surface, table, area, origin, scale, target, pitchBytes);
}

void ConvertIntoXrgbSurface(SDL_Surface* target, POINT origin, int scale, const Surface& surface,
                            const XrgbTable& table, const RECT& area)
{
    bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
    Convert(surface, table, area, origin, scale, static_cast<std::uint32_t*>(target->pixels),
            static_cast<std::size_t>(target->pitch));
    if (locked)
        SDL_UnlockSurface(target);
}

// Any other pixel format (16 bits, BGR, with alpha): SDL converts from an XRGB copy.
bool ConvertThroughStaging(SDL_Surface* target, const SDL_Rect& place, int scale,
                           const Surface& surface, const XrgbTable& table, const RECT& area)
{
    SDL_Surface* staging =
        SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (staging == nullptr)
        return false;
    // The staging surface holds the area alone, so its pixel (0,0) is the area's own corner, not
    // `part`.
    ConvertIntoXrgbSurface(staging, POINT{area.left, area.top}, scale, surface, table, area);
    // SDL_BlitSurface writes the clipped rectangle back into its argument, hence the copy.
    SDL_Rect destination = place;
    bool blitted = SDL_BlitSurface(staging, nullptr, target, &destination) == 0;
    SDL_FreeSurface(staging);
    return blitted;
}

// Where `visible` (surface coordinates) lies in a window showing `part`.
SDL_Rect PlaceInWindow(const RECT& visible, POINT part, int scale)
{
    // With `part` (100,0) and scale 2, columns 110 to 130 lie at window x 20, 40 pixels wide.
    return SDL_Rect{(visible.left - part.x) * scale, (visible.top - part.y) * scale,
                    (visible.right - visible.left) * scale, (visible.bottom - visible.top) * scale};
}

bool Empty(const RECT& area)
{
    return area.left >= area.right || area.top >= area.bottom;
}

// SDL's window surface: where the window is not on X, or the server will not
// share memory with us.
bool PresentThroughSdl(SDL_Window* window, POINT part, int scale, const Surface& surface,
                       const XrgbTable& table, const RECT& area)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr)
        return false;
    RECT visible = VisibleArea(area, part, scale, target->w, target->h, surface);
    if (Empty(visible))
        return true;
    SDL_Rect place = PlaceInWindow(visible, part, scale);
    if (target->format->format == SDL_PIXELFORMAT_XRGB8888)
        ConvertIntoXrgbSurface(target, part, scale, surface, table, visible);
    else if (!ConvertThroughStaging(target, place, scale, surface, table, visible))
        return false;
    return SDL_UpdateWindowSurfaceRects(window, &place, 1) == 0;
}

} // namespace

bool PresentToWindow(SDL_Window* window, POINT part, int scale, const Surface& surface,
                     const XrgbTable& table, const RECT& area)
{
    // The most this window can ever show: the surface from `part` to its far corner, scaled. At
    // least 1 each way, even when `part` lies on or past the edge.
    SDL_Point largest{std::max((surface.width - part.x) * scale, 1),
                      std::max((surface.height - part.y) * scale, 1)};
    std::optional<SDL_Point> shared = XShmSizeOf(window, largest);
    if (!shared)
        return PresentThroughSdl(window, part, scale, surface, table, area);
    RECT visible = VisibleArea(area, part, scale, shared->x, shared->y, surface);
    if (Empty(visible))
        return true;
    // Each band shows whole blocks: the surface rows under its window rows.
    PutXShmArea(window, PlaceInWindow(visible, part, scale), scale, [&](const XShmBand& band) {
        // Window rows become surface rows: with part.y 100 and scale 2, a band at row 40 with 20
        // rows takes surface rows 120 to 130. The origin's y is the strip's own top, because
        // band.pixels begins at the band's first row.
        RECT strip = visible;
        strip.top = static_cast<std::int16_t>(part.y + band.top / scale);
        strip.bottom = static_cast<std::int16_t>(strip.top + band.rows / scale);
        Convert(surface, table, strip, POINT{part.x, strip.top}, scale, band.pixels,
                band.pitchBytes);
    });
    return true;
}
