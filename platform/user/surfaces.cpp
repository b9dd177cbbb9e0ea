// The surfaces of top-level windows and what the display backend is told of
// them. A window owned by a fullscreen window (the unlock prompt over the
// saver) is an overlay: it keeps pixels of its own, and they are laid over
// its owner's when the owner is presented, so the owner's pixels under it
// stay as they are and show again, with no repaint, once it is gone.
#include "platform/user/display_driver.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_manager.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsFullscreen(const Window& window)
{
    return IsTopLevel(window) && window.rect.left <= 0 && window.rect.top <= 0 &&
           window.rect.right >= ScreenWidth() && window.rect.bottom >= ScreenHeight();
}

// The window whose presentation shows `window`: itself, or for an overlay
// the owner that hosts it.
HWND HostOf(HWND window)
{
    Window* record = WindowOf(window);
    while (record != nullptr && record->overlay)
        record = WindowOf(record->owner);
    return record ? record->handle : 0;
}

void MarkHostForPresent(HWND window)
{
    if (Window* host = WindowOf(HostOf(window)))
        host->presentPending = true;
}

int ScaleOf(const Window& window)
{
    return IsFullscreen(window) ? 1 : ScaleOfPlace(window.rect);
}

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

SurfaceWindowInfo InfoOf(const Window& window)
{
    SurfaceWindowInfo info;
    info.window = window.handle;
    info.owner = HostOf(window.owner);
    info.title = window.text.c_str();
    info.rect = window.rect;
    Box shown = ShownBoxOf(window);
    info.shown =
        RECT{ToInt16(shown.left), ToInt16(shown.top), ToInt16(shown.right), ToInt16(shown.bottom)};
    info.scale = window.scale;
    info.fullscreen = IsFullscreen(window);
    info.topmost = InTopmostBand(window);
    return info;
}

// Copies `source` into `target` with its top-left corner at (x, y), each
// pixel a `scale` x `scale` block, clipped to `clip` and to the target.
void Blit(const Surface& source, Surface& target, int x, int y, int scale, const Box& clip)
{
    Box area = Intersect(Intersect(Box{x, y, x + source.width * scale, y + source.height * scale},
                                   Box{0, 0, target.width, target.height}),
                         clip);
    if (area.Empty())
        return;
    auto width = static_cast<std::size_t>(area.right - area.left);
    for (int row = area.top; row < area.bottom; ++row) {
        const BYTE* from = source.Row((row - y) / scale);
        BYTE* to = target.Row(row) + area.left;
        if (scale == 1) {
            std::memcpy(to, from + (area.left - x), width);
        } else if (row > area.top && (row - y) % scale != 0) {
            std::memcpy(to, target.Row(row - 1) + area.left, width); // the block's row above
        } else {
            for (int column = area.left; column < area.right; ++column)
                to[column - area.left] = from[(column - x) / scale];
        }
    }
}

void Blit(const Surface& source, Surface& target, int x, int y, int scale)
{
    Blit(source, target, x, y, scale, Box{0, 0, target.width, target.height});
}

// The visible overlays that `host` presents, bottom first.
std::vector<HWND> OverlaysOf(HWND host)
{
    std::vector<HWND> overlays;
    for (auto it = WindowManager.topLevel.rbegin(); it != WindowManager.topLevel.rend(); ++it) {
        Window* record = WindowOf(*it);
        if (record->overlay && (record->style & WS_VISIBLE) != 0 && HostOf(*it) == host)
            overlays.push_back(*it);
    }
    return overlays;
}

const Surface& Compose(Window& host, const std::vector<HWND>& overlays)
{
    host.composed.width = host.surface->width;
    host.composed.height = host.surface->height;
    host.composed.pixels = host.surface->pixels;
    for (HWND overlay : overlays) {
        const Window& record = *WindowOf(overlay);
        Box shown = ShownBoxOf(record);
        Blit(*record.surface, host.composed, shown.left - host.rect.left, shown.top - host.rect.top,
             record.scale);
    }
    host.composed.MarkClean();
    host.composed.MarkDirty(RECT{0, 0, host.composed.width, host.composed.height});
    return host.composed;
}

bool NeedsPresent(const Window& host, const std::vector<HWND>& overlays, std::uint32_t version)
{
    if (host.presentPending || host.surface->dirty || host.presentedPaletteVersion != version)
        return true;
    return std::any_of(overlays.begin(), overlays.end(),
                       [](HWND overlay) { return WindowOf(overlay)->surface->dirty; });
}

void PresentHost(Window& host)
{
    const SystemPalette& palette = TheSystemPalette();
    std::vector<HWND> overlays = OverlaysOf(host.handle);
    if (!NeedsPresent(host, overlays, palette.version))
        return;
    if (host.presentPending)
        host.surface->MarkDirty(RECT{0, 0, host.surface->width, host.surface->height});
    const Surface& shown = overlays.empty() ? *host.surface : Compose(host, overlays);
    TheDisplayBackend().Present(host.handle, shown, palette);
    host.surface->MarkClean();
    host.composed.MarkClean();
    for (HWND overlay : overlays)
        WindowOf(overlay)->surface->MarkClean();
    host.presentPending = false;
    host.presentedPaletteVersion = palette.version;
}

// Every visible top-level window, bottom first, within `clip` of `out`.
void BlitVisibleWindows(Surface& out, const Box& clip)
{
    for (auto it = WindowManager.topLevel.rbegin(); it != WindowManager.topLevel.rend(); ++it) {
        const Window& record = *WindowOf(*it);
        if ((record.style & WS_VISIBLE) == 0)
            continue;
        Box shown = ShownBoxOf(record);
        Blit(*record.surface, out, shown.left, shown.top, record.scale, clip);
    }
}

} // namespace

void OpenSurfaceFor(HWND window)
{
    Window* record = WindowOf(window);
    record->scale = ScaleOf(*record);
    Window* owner = WindowOf(record->owner);
    if (owner != nullptr && IsFullscreen(*WindowOf(HostOf(owner->handle)))) {
        record->overlay = true;
        return;
    }
    TheDisplayBackend().OpenSurfaceWindow(InfoOf(*record));
}

void CloseSurfaceFor(Window& window)
{
    if (window.overlay)
        MarkHostForPresent(window.owner);
    else
        TheDisplayBackend().CloseSurfaceWindow(window.handle);
}

void SurfaceShownOrHidden(HWND window)
{
    Window* record = WindowOf(window);
    if (record->overlay) {
        MarkHostForPresent(window);
        return;
    }
    record->presentPending = true;
    TheDisplayBackend().ShowSurfaceWindow(window, (record->style & WS_VISIBLE) != 0);
}

void SurfaceMoved(HWND window, bool resized)
{
    Window* record = WindowOf(window);
    if (resized)
        record->surface->Resize(static_cast<std::int16_t>(record->rect.right - record->rect.left),
                                static_cast<std::int16_t>(record->rect.bottom - record->rect.top));
    record->scale = ScaleOf(*record);
    if (record->overlay) {
        MarkHostForPresent(window);
        return;
    }
    record->presentPending = true;
    TheDisplayBackend().UpdateSurfaceWindow(InfoOf(*record));
}

void SurfaceRescaled(HWND window)
{
    Window* record = WindowOf(window);
    if (record->surface != nullptr && ScaleOf(*record) != record->scale)
        SurfaceMoved(window, false);
}

void SurfaceRetitled(HWND window)
{
    Window* record = WindowOf(window);
    if (!record->overlay)
        TheDisplayBackend().UpdateSurfaceWindow(InfoOf(*record));
}

void SurfaceRaised(HWND window)
{
    if (HWND host = HostOf(window))
        TheDisplayBackend().RaiseSurfaceWindow(host);
}

void SurfaceLostOnScreen(HWND window)
{
    MarkHostForPresent(window);
}

// By index, and without a copy of the list: this runs before every wait of
// the message loop, and a present may change the list.
void PresentChangedSurfaces()
{
    for (std::size_t i = 0; i < WindowManager.topLevel.size(); ++i) {
        Window* record = WindowOf(WindowManager.topLevel[i]);
        if (record != nullptr && !record->overlay && (record->style & WS_VISIBLE) != 0)
            PresentHost(*record);
    }
}

const Surface* TopLevelSurface(HWND window)
{
    Window* record = WindowOf(window);
    return record != nullptr && IsTopLevel(*record) ? record->surface.get() : nullptr;
}

void CompositeScreen(Surface& out)
{
    out.Resize(ScreenWidth(), ScreenHeight());
    BlitVisibleWindows(out, Box{0, 0, out.width, out.height});
}

void CompositeScreenPart(Surface& out, const RECT& part)
{
    Box clip = Intersect(BoxOf(part), Box{0, 0, out.width, out.height});
    if (clip.Empty())
        return;
    for (int row = clip.top; row < clip.bottom; ++row)
        std::memset(out.Row(row) + clip.left, 0, static_cast<std::size_t>(clip.right - clip.left));
    BlitVisibleWindows(out, clip);
}
