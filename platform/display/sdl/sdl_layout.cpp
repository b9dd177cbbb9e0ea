/*
 * Builds a snapshot of the monitors from the protocol's answer, with SDL's displays to fall back
 * on, and compares two snapshots. `scales` and `sdlDisplays` run parallel to `monitors`, one entry
 * each at the same index.
 */
#include "platform/display/sdl/sdl_layout.h"

#include <algorithm>

namespace {

std::vector<SDL_Rect> SdlDisplayBounds()
{
    std::vector<SDL_Rect> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            displays.push_back(bounds);
    }
    return displays;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

MonitorLayout CurrentMonitorLayout(SdlProtocol& protocol)
{
    MonitorLayout layout;
    std::vector<SDL_Rect> displays = SdlDisplayBounds();
    layout.monitors = protocol.Monitors();
    layout.scales = protocol.MonitorScales();
    if (layout.monitors.empty())
        layout.monitors = displays;
    // The monitors changed between the two questions, or the protocol knows
    // no scales.
    if (layout.scales.size() != layout.monitors.size())
        layout.scales.assign(layout.monitors.size(), 1);
    for (const SDL_Rect& monitor : layout.monitors) {
        layout.sdlDisplays.push_back(
            std::any_of(displays.begin(), displays.end(),
                        [&](const SDL_Rect& d) { return SameRect(d, monitor); }));
        // Zero width means no monitor has been taken in yet, so the first one sets the origin too.
        // 1920x1080 at (0,0) and 1280x1024 at (1920,0) give 3200x1080.
        if (layout.desktop.w == 0)
            layout.desktop = monitor;
        else
            SDL_UnionRect(&layout.desktop, &monitor, &layout.desktop);
    }
    layout.desktop.w = std::min(layout.desktop.w, 0x7FFF);
    layout.desktop.h = std::min(layout.desktop.h, 0x7FFF);
    return layout;
}

bool SameMonitors(const MonitorLayout& a, const MonitorLayout& b)
{
    // Order counts: the same monitors listed with another one first are a change. The desktop
    // follows from the monitors, so it needs no look.
    return std::equal(a.monitors.begin(), a.monitors.end(), b.monitors.begin(), b.monitors.end(),
                      SameRect) &&
           a.scales == b.scales;
}
