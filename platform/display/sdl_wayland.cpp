#include "platform/display/sdl_wayland.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int compositorGoneExitCode = 2;

struct WaylandRecord {
    wl_display* connection = nullptr;
};

WaylandRecord wayland;

const char* CompositorName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

} // namespace

bool SdlOnWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

void WatchWaylandConnection(SDL_Window* window)
{
    if (wayland.connection != nullptr || window == nullptr || !SdlOnWayland())
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND)
        wayland.connection = info.info.wl.display;
}

void EndIfCompositorGone()
{
    if (wayland.connection == nullptr || wl_display_get_error(wayland.connection) == 0)
        return;
    std::fprintf(stderr, "nimbrel: lost the connection to the Wayland compositor %s\n",
                 CompositorName());
    _exit(compositorGoneExitCode);
}
