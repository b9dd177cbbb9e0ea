/*
 * Shows a rectangle of a surface in a window through SDL's window surface. The rectangle is
 * clipped to what the window shows, converted through the colour table straight into the window's
 * pixels or by way of a temporary XRGB copy, and then SDL is asked to update just that place.
 * `part` is the surface point shown at the window's top left corner, so subtracting it turns
 * surface coordinates into window ones.
 */
#include "platform/display/sdl_present.h"

#include <algorithm>

namespace {

// `area` within the surface and within the part that a target of the given size shows.
RECT VisibleArea(const RECT& area, POINT part, int targetWidth, int targetHeight,
                 const Surface& surface)
{
    // With part.x 640, a target 640 wide and a surface 1280 wide, an area from 600 to 700 becomes
    // 640 to 700. An area wholly outside comes back with its right edge at or before its left, or
    // its bottom at or above its top.
    return RECT{
        static_cast<std::int16_t>(std::max({int{area.left}, int{part.x}, 0})),
        static_cast<std::int16_t>(std::max({int{area.top}, int{part.y}, 0})),
        static_cast<std::int16_t>(
            std::min({int{area.right}, part.x + targetWidth, int{surface.width}})),
        static_cast<std::int16_t>(
            std::min({int{area.bottom}, part.y + targetHeight, int{surface.height}})),
    };
}

void ConvertIntoXrgbSurface(SDL_Surface* target, POINT origin, const Surface& surface,
                            const XrgbTable& table, const RECT& area)
{
    bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
    ConvertToXrgb(surface, table, area, origin, static_cast<std::uint32_t*>(target->pixels),
                  static_cast<std::size_t>(target->pitch));
    if (locked)
        SDL_UnlockSurface(target);
}

// Any other pixel format (16 bits, BGR, with alpha): SDL converts from an XRGB copy.
bool ConvertThroughStaging(SDL_Surface* target, const SDL_Rect& place, const Surface& surface,
                           const XrgbTable& table, const RECT& area)
{
    SDL_Surface* staging =
        SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (staging == nullptr)
        return false;
    // The staging copy is only as large as the area, so the area's own corner is its origin.
    ConvertIntoXrgbSurface(staging, POINT{area.left, area.top}, surface, table, area);
    // SDL writes the clipped rectangle back into the one it is given, hence the copy.
    SDL_Rect destination = place;
    bool blitted = SDL_BlitSurface(staging, nullptr, target, &destination) == 0;
    SDL_FreeSurface(staging);
    return blitted;
}

} // namespace

bool PresentToWindow(SDL_Window* window, POINT part, const Surface& surface, const XrgbTable& table,
                     const RECT& area)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr)
        return false;
    RECT visible = VisibleArea(area, part, target->w, target->h, surface);
    // Nothing to show counts as success.
    if (visible.left >= visible.right || visible.top >= visible.bottom)
        return true;
    SDL_Rect place{visible.left - part.x, visible.top - part.y, visible.right - visible.left,
                   visible.bottom - visible.top};
    if (target->format->format == SDL_PIXELFORMAT_XRGB8888)
        ConvertIntoXrgbSurface(target, part, surface, table, visible);
    else if (!ConvertThroughStaging(target, place, surface, table, visible))
        return false;
    return SDL_UpdateWindowSurfaceRects(window, &place, 1) == 0;
}
