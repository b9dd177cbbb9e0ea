#include "platform/display/sdl/sdl_wayland.h"

#include "platform/display/sdl/sdl_window_system.h"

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

WaylandRecord Wayland;

const char* CompositorName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

void BindGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
                std::uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        Wayland.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
        Wayland.subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        Wayland.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void ForgetGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{BindGlobal, ForgetGlobal};

// A 1 x 1 buffer whose one pixel is fully transparent.
wl_buffer* MakeClearPixel()
{
    int file = memfd_create("nimbrel-pixel", MFD_CLOEXEC);
    if (file < 0)
        return nullptr;
    wl_buffer* buffer = nullptr;
    if (ftruncate(file, 4) == 0) {
        wl_shm_pool* pool = wl_shm_create_pool(Wayland.shm, file, 4);
        buffer = wl_shm_pool_create_buffer(pool, 0, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
    }
    close(file);
    return buffer;
}

void ReleaseGlobals();

bool BindGlobals(wl_display* connection)
{
    if (Wayland.clearPixel != nullptr)
        return true;
    Wayland.queue = wl_display_create_queue(connection);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), Wayland.queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip_queue(connection, Wayland.queue);
    wl_registry_destroy(registry);
    if (Wayland.compositor != nullptr && Wayland.subcompositor != nullptr && Wayland.shm != nullptr)
        Wayland.clearPixel = MakeClearPixel();
    if (Wayland.clearPixel == nullptr)
        ReleaseGlobals();
    return Wayland.clearPixel != nullptr;
}

void ReleaseGlobals()
{
    if (Wayland.clearPixel != nullptr)
        wl_buffer_destroy(Wayland.clearPixel);
    if (Wayland.shm != nullptr)
        wl_shm_destroy(Wayland.shm);
    if (Wayland.subcompositor != nullptr)
        wl_subcompositor_destroy(Wayland.subcompositor);
    if (Wayland.compositor != nullptr)
        wl_compositor_destroy(Wayland.compositor);
    if (Wayland.queue != nullptr)
        wl_event_queue_destroy(Wayland.queue);
    Wayland.clearPixel = nullptr;
    Wayland.shm = nullptr;
    Wayland.subcompositor = nullptr;
    Wayland.compositor = nullptr;
    Wayland.queue = nullptr;
}

// Remembers the connection that `window` draws through; once is enough.
void WatchWaylandConnection(SDL_Window* window)
{
    if (Wayland.connection != nullptr)
        return;
    if (std::optional<SDL_SysWMinfo> info = WindowSystemOf(window, SDL_SYSWM_WAYLAND))
        Wayland.connection = info->info.wl.display;
}

// Puts a transparent pixel, in a surface of its own, over the corner of the
// fullscreen `window`, so the compositor draws the window with the rest of
// the output instead of handing its buffer to the output (direct scan-out).
// sway 1.7 keeps one record of that for all its outputs and, with a
// fullscreen window on each of two outputs, most times leaves one of them
// showing an old frame, a black screen or the desktop.
void BlockDirectScanOut(SDL_Window* window)
{
    std::optional<SDL_SysWMinfo> info = WindowSystemOf(window, SDL_SYSWM_WAYLAND);
    if (!info || !BindGlobals(info->info.wl.display))
        return;
    wl_surface* surface = wl_compositor_create_surface(Wayland.compositor);
    wl_subsurface* subsurface =
        wl_subcompositor_get_subsurface(Wayland.subcompositor, surface, info->info.wl.surface);
    // Pointer events stay with the view under it.
    wl_region* nowhere = wl_compositor_create_region(Wayland.compositor);
    wl_surface_set_input_region(surface, nowhere);
    wl_region_destroy(nowhere);
    wl_surface_attach(surface, Wayland.clearPixel, 0, 0);
    wl_surface_damage(surface, 0, 0, 1, 1);
    wl_surface_commit(surface); // shown with the view's next frame
    Wayland.pixels.push_back(PixelOverView{window, surface, subsurface});
}

// Takes the pixel away, before `window` is destroyed; with the last one the
// globals that the pixels used go too.
void UnblockDirectScanOut(SDL_Window* window)
{
    for (auto pixel = Wayland.pixels.begin(); pixel != Wayland.pixels.end(); ++pixel) {
        if (pixel->window != window)
            continue;
        wl_subsurface_destroy(pixel->subsurface);
        wl_surface_destroy(pixel->surface);
        Wayland.pixels.erase(pixel);
        if (Wayland.pixels.empty())
            ReleaseGlobals();
        return;
    }
}

class WaylandProtocol final : public SdlProtocol {
public:
    void EndIfDisplayGone() override
    {
        if (Wayland.connection == nullptr || wl_display_get_error(Wayland.connection) == 0)
            return;
        std::fprintf(stderr, "nimbrel: lost the connection to the Wayland compositor %s\n",
                     CompositorName());
        _exit(compositorGoneExitCode);
    }

    void ViewMade(SDL_Window* view, bool fullscreen) override
    {
        WatchWaylandConnection(view);
        if (fullscreen)
            BlockDirectScanOut(view);
    }

    void ViewGoing(SDL_Window* view) override { UnblockDirectScanOut(view); }
};

} // namespace

bool SdlOnWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

std::unique_ptr<SdlProtocol> MakeWaylandProtocol()
{
    return std::make_unique<WaylandProtocol>();
}
