/*
 * Chooses the protocol object by the name of SDL's video driver; an unknown or missing driver gets
 * the plain base.
 */
#include "platform/display/sdl/sdl_protocol.h"

#include "platform/display/sdl/sdl_wayland.h"
#include "platform/display/sdl/sdl_x11.h"

#include <cstring>

SdlProtocol::Wait SdlProtocol::WaitForDisplay(SDL_Window*, int timeoutMs)
{
    // The null event leaves what arrived in SDL's queue for the caller to read.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    return Wait::readable;
}

std::unique_ptr<SdlProtocol> MakeSdlProtocol()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        return MakeX11Protocol();
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0)
        return MakeWaylandProtocol();
    return std::make_unique<SdlProtocol>();
}
