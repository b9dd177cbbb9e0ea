/*
 * Finds the monitor that holds a point or lies nearest to it, and reports a monitor's rectangle.
 * Each call fetches the list afresh and a handle is only a list index plus one, so a handle keeps
 * its meaning only while the list keeps its order.
 */
#include "platform/user/monitor.h"

#include "platform/user/display_driver.h"
#include "platform/gdi/surface.h"

#include <vector>

namespace {

// The backend's monitors, or the whole screen as the only one.
std::vector<RECT> Monitors()
{
    std::vector<RECT> monitors = TheDisplayBackend().Monitors();
    if (monitors.empty())
        monitors.push_back(RECT{0, 0, ScreenWidth(), ScreenHeight()});
    return monitors;
}

// Adds the distances on both axes, with right and bottom exclusive: across a span of 0 to 640, x =
// 640 gives 1 and x = -3 gives 3. Zero means inside.
int DistanceOutside(const RECT& rect, POINT point)
{
    auto outside = [](int value, int low, int high) {
        return value < low ? low - value : value >= high ? value - high + 1 : 0;
    };
    return outside(point.x, rect.left, rect.right) + outside(point.y, rect.top, rect.bottom);
}

} // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    std::vector<RECT> monitors = Monitors();
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (DistanceOutside(monitors[i], point) == 0)
            return static_cast<HMONITOR>(i + 1);
        // Strictly less, so on a tie the earlier monitor stays.
        if (DistanceOutside(monitors[i], point) < DistanceOutside(monitors[nearest], point))
            nearest = i;
    }
    switch (flags) {
    case MONITOR_DEFAULTTONEAREST:
        return static_cast<HMONITOR>(nearest + 1);
    case MONITOR_DEFAULTTOPRIMARY:
        return 1;
    default:
        return 0;
    }
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    std::vector<RECT> monitors = Monitors();
    if (info == nullptr || monitor == 0 || monitor > monitors.size())
        return FALSE;
    info->rcMonitor = monitors[monitor - 1u];
    info->rcWork = info->rcMonitor;
    info->dwFlags = monitor == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
