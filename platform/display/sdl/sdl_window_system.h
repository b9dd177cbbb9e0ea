// What SDL knows of the window system behind one of its windows.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

// Nothing when the window is null or not on `subsystem`.
inline std::optional<SDL_SysWMinfo> WindowSystemOf(SDL_Window* window, SDL_SYSWM_TYPE subsystem)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != subsystem)
        return std::nullopt;
    return info;
}
