/*
 * Talks to the Wayland compositor beside SDL, over SDL's own connection, which is never closed
 * here. One half remembers that connection and ends the program once it has failed; the other
 * keeps a transparent pixel over given windows. The first pixel binds the compositor's globals and
 * makes one buffer that all pixels share, and removing the last pixel releases them again. Both
 * halves keep their state in the single `wayland` record.
 */
#include "platform/display/sdl_wayland.h"

#include "platform/display/sdl_display.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int compositorGoneExitCode = 2;

// The pixel kept over one fullscreen view.
struct PixelOverView {
    SDL_Window* window = nullptr;
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
};

// `connection` is set by WatchWaylandConnection alone and outlives ReleaseGlobals. The rest
// belongs to BindGlobals, where a non-null `clearPixel` means that every global is bound.
struct WaylandRecord {
    wl_display* connection = nullptr;
    // The compositor's globals that the pixels need, bound on a queue of
    // our own so that SDL's dispatching never sees their events.
    wl_event_queue* queue = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wl_buffer* clearPixel = nullptr;
    std::vector<PixelOverView> pixels;
};

WaylandRecord wayland;

// For the message only; libwayland falls back to the same name when the variable is unset.
const char* CompositorName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// Runs once for each global the compositor announces, while BindGlobals waits in its roundtrip.
// Version 1 has all the requests used here. What is bound inherits the registry's queue.
void BindGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
                std::uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        wayland.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
        wayland.subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        wayland.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

// libwayland needs a handler for each event of the listener, even one that is ignored.
void ForgetGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{BindGlobal, ForgetGlobal};

// A 1 x 1 buffer whose one pixel is fully transparent.
wl_buffer* MakeClearPixel()
{
    int file = memfd_create("nimbrel-pixel", MFD_CLOEXEC);
    if (file < 0)
        return nullptr;
    wl_buffer* buffer = nullptr;
    // Growing the file fills it with zero bytes, which in ARGB8888 is a pixel of alpha 0, so
    // nothing has to be mapped or written.
    if (ftruncate(file, 4) == 0) {
        wl_shm_pool* pool = wl_shm_create_pool(wayland.shm, file, 4);
        buffer = wl_shm_pool_create_buffer(pool, 0, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
        // The buffer keeps the pool's memory alive, and libwayland took its own duplicate of the
        // descriptor, so both can go at once.
        wl_shm_pool_destroy(pool);
    }
    close(file);
    return buffer;
}

void ReleaseGlobals();

bool BindGlobals(wl_display* connection)
{
    if (wayland.clearPixel != nullptr)
        return true;
    wayland.queue = wl_display_create_queue(connection);
    // The queue is set on a wrapper, since setting it on the connection itself would redirect
    // SDL's events too. The registry made from the wrapper is on our queue from its first event.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), wayland.queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // Once this returns, the globals have been announced and BindGlobal has run for each.
    wl_display_roundtrip_queue(connection, wayland.queue);
    wl_registry_destroy(registry);
    if (wayland.compositor != nullptr && wayland.subcompositor != nullptr && wayland.shm != nullptr)
        wayland.clearPixel = MakeClearPixel();
    if (wayland.clearPixel == nullptr)
        ReleaseGlobals();
    return wayland.clearPixel != nullptr;
}

// Copes with a partly bound record. The queue goes last, after the objects attached to it, and the
// cleared pointers let a later BindGlobals start afresh.
void ReleaseGlobals()
{
    if (wayland.clearPixel != nullptr)
        wl_buffer_destroy(wayland.clearPixel);
    if (wayland.shm != nullptr)
        wl_shm_destroy(wayland.shm);
    if (wayland.subcompositor != nullptr)
        wl_subcompositor_destroy(wayland.subcompositor);
    if (wayland.compositor != nullptr)
        wl_compositor_destroy(wayland.compositor);
    if (wayland.queue != nullptr)
        wl_event_queue_destroy(wayland.queue);
    wayland.clearPixel = nullptr;
    wayland.shm = nullptr;
    wayland.subcompositor = nullptr;
    wayland.compositor = nullptr;
    wayland.queue = nullptr;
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
    // SDL reads the version to know which layout of the structure the caller has, so it must be
    // set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND)
        wayland.connection = info.info.wl.display;
}

void EndIfCompositorGone()
{
    // This reads only the error already noted on the connection; it does no input or output of its
    // own.
    if (wayland.connection == nullptr || wl_display_get_error(wayland.connection) == 0)
        return;
    std::fprintf(stderr, "nimbrel: lost the connection to the Wayland compositor %s\n",
                 CompositorName());
    // Unlike exit, this runs no exit handlers or static destructors, which might still use the
    // connection.
    _exit(compositorGoneExitCode);
}

// Each call adds a pixel, even for a window that has one, and UnblockDirectScanOut removes one at
// a time, so calls must be paired.
void BlockDirectScanOut(SDL_Window* window)
{
    if (window == nullptr || !SdlOnWayland())
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        !BindGlobals(info.info.wl.display))
        return;
    wl_surface* surface = wl_compositor_create_surface(wayland.compositor);
    // A new subsurface lies at the parent's top left corner, above it, and is synchronized: its
    // commits wait for the parent's.
    wl_subsurface* subsurface =
        wl_subcompositor_get_subsurface(wayland.subcompositor, surface, info.info.wl.surface);
    // Pointer events stay with the view under it.
    wl_region* nowhere = wl_compositor_create_region(wayland.compositor);
    wl_surface_set_input_region(surface, nowhere);
    // The surface took a copy of the empty region.
    wl_region_destroy(nowhere);
    wl_surface_attach(surface, wayland.clearPixel, 0, 0);
    wl_surface_damage(surface, 0, 0, 1, 1);
    wl_surface_commit(surface); // shown with the view's next frame
    wayland.pixels.push_back(PixelOverView{window, surface, subsurface});
}

void UnblockDirectScanOut(SDL_Window* window)
{
    for (auto pixel = wayland.pixels.begin(); pixel != wayland.pixels.end(); ++pixel) {
        if (pixel->window != window)
            continue;
        // The subsurface role ends before the surface that carries it.
        wl_subsurface_destroy(pixel->subsurface);
        wl_surface_destroy(pixel->surface);
        wayland.pixels.erase(pixel);
        // The pixels' surfaces are on our queue too, so the globals and the queue can go only
        // after the last of them.
        if (wayland.pixels.empty())
            ReleaseGlobals();
        return;
    }
}
