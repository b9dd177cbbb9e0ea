// Windows shown enlarged on a monitor of many dots per inch: where each
// shows, and the pointer mapped back from the screen's pixels to theirs.
// The driver says how large a window's pixels are where it lies; the window
// keeps its size, and only its presentation and the pointer know.
#include "platform/user/display_driver.h"
#include "platform/user/monitor.h"
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

POINT CentreOf(const RECT& rect)
{
    return POINT{static_cast<std::int16_t>((rect.left + rect.right) / 2),
                 static_cast<std::int16_t>((rect.top + rect.bottom) / 2)};
}

// Where a side from `low` to `high` starts, `scale` times as long about the
// same middle, kept within `areaLow`..`areaHigh` where it fits.
int ShownStart(int low, int high, int scale, int areaLow, int areaHigh)
{
    int length = (high - low) * scale;
    int start = low + (high - low) / 2 - length / 2;
    if (length > areaHigh - areaLow)
        return areaLow;
    return std::clamp(start, areaLow, areaHigh - length);
}

int FloorDivide(int value, int by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

// The topmost visible top-level window that shows at `point`, judged by
// where it shows (`shown`) or by its own rectangle.
const Window* TopLevelAt(POINT point, bool shown)
{
    for (HWND handle : WindowManager.topLevel) {
        const Window* record = WindowOf(handle);
        if ((record->style & WS_VISIBLE) == 0)
            continue;
        Box box = shown ? ShownBoxOf(*record) : BoxOf(record->rect);
        if (box.Contains(point.x, point.y))
            return record;
    }
    return nullptr;
}

} // namespace

int ScaleAt(POINT screenPoint)
{
    return std::max(TheDisplayBackend().ScaleAt(screenPoint), 1);
}

int ScaleOfPlace(const RECT& rect)
{
    return ScaleAt(CentreOf(rect));
}

Box ShownBoxOf(const Window& window)
{
    Box box = BoxOf(window.rect);
    if (window.scale <= 1)
        return box;
    MONITORINFO monitor{};
    GetMonitorInfo(MonitorFromPoint(CentreOf(window.rect), MONITOR_DEFAULTTONEAREST), &monitor);
    Box area = BoxOf(monitor.rcMonitor);
    int left = ShownStart(box.left, box.right, window.scale, area.left, area.right);
    int top = ShownStart(box.top, box.bottom, window.scale, area.top, area.bottom);
    return Box{left, top, left + (box.right - box.left) * window.scale,
               top + (box.bottom - box.top) * window.scale};
}

POINT PointUnderShownPixel(POINT shown)
{
    const Window* window = WindowManager.capture != 0 ? WindowOf(TopLevelOf(WindowManager.capture))
                                                      : TopLevelAt(shown, true);
    if (window == nullptr || window->scale <= 1)
        return shown;
    Box box = ShownBoxOf(*window);
    return POINT{ToInt16(window->rect.left + FloorDivide(shown.x - box.left, window->scale)),
                 ToInt16(window->rect.top + FloorDivide(shown.y - box.top, window->scale))};
}

POINT ShownPixelOf(POINT point)
{
    const Window* window = TopLevelAt(point, false);
    if (window == nullptr || window->scale <= 1)
        return point;
    Box box = ShownBoxOf(*window);
    // The middle of the pixel's block.
    return POINT{
        ToInt16(box.left + (point.x - window->rect.left) * window->scale + window->scale / 2),
        ToInt16(box.top + (point.y - window->rect.top) * window->scale + window->scale / 2)};
}

POINT ScreenSizeInWindowPixels()
{
    int scale = ScaleAt(POINT{static_cast<std::int16_t>(ScreenWidth() / 2),
                              static_cast<std::int16_t>(ScreenHeight() / 2)});
    return POINT{static_cast<std::int16_t>(ScreenWidth() / scale),
                 static_cast<std::int16_t>(ScreenHeight() / scale)};
}
