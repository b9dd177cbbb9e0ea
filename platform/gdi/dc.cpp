/*
 * Keeps the table of device contexts and turns handles into entries of it. CreateDeviceContext
 * claims a slot and the other calls find it again through DeviceOf, so a handle that is zero, out
 * of range or freed is ignored or answered with 0, null or false. The surface is only pointed to:
 * destroying a context leaves it alone, and it must outlive the context's use.
 */
#include "platform/gdi/gdi_internal.h"

#include "platform/kernel/failures.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int16_t RC_BITBLT = 0x0001;
constexpr std::int16_t RC_DI_BITMAP = 0x0080;

struct DeviceSlot {
    bool live = false;
    DeviceContext device;
};

// Handle h names slots[h - 1]; freed slots are reused.
struct DeviceTableRecord {
    std::vector<DeviceSlot> slots;
};

// Growing the vector can move its slots, so a pointer from DeviceOf must not be kept across
// CreateDeviceContext.
DeviceTableRecord DeviceTable;

// The handle of a free slot, 0 when all 65535 handles are in use.
HDC FreeDeviceHandle()
{
    auto free = std::find_if(DeviceTable.slots.begin(), DeviceTable.slots.end(),
                             [](const DeviceSlot& slot) { return !slot.live; });
    if (free != DeviceTable.slots.end())
        return static_cast<HDC>(free - DeviceTable.slots.begin() + 1);
    if (DeviceTable.slots.size() >= 0xFFFF)
        return 0;
    // The new slot stays free until CreateDeviceContext fills it; its handle is the new size, so
    // the first is 1 and 0 can mean failure.
    DeviceTable.slots.emplace_back();
    return static_cast<HDC>(DeviceTable.slots.size());
}

std::int16_t RasterCaps()
{
    // Gives 0x0181 normally and 0x0081 while the PaletteDevice failure is active.
    std::int16_t caps = RC_BITBLT | RC_DI_BITMAP;
    if (!FailureActive(Failure::PaletteDevice))
        caps |= RC_PALETTE;
    return caps;
}

} // namespace

// Areas that do not meet give an inverted result, which Empty() reports: 0..10 with 20..30 becomes
// left 20, right 10.
Area Intersect(const Area& a, const Area& b)
{
    return Area{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

DeviceContext* DeviceOf(HDC dc)
{
    if (dc == 0 || dc > DeviceTable.slots.size())
        return nullptr;
    DeviceSlot& slot = DeviceTable.slots[dc - 1];
    return slot.live ? &slot.device : nullptr;
}

Area DrawableArea(const DeviceContext& device)
{
    if (device.surface == nullptr)
        return Area{};
    Area bounds{0, 0, device.surface->width, device.surface->height};
    Area clip{device.clip.left, device.clip.top, device.clip.right, device.clip.bottom};
    return Intersect(bounds, clip);
}

bool SelectedIntoAnyDevice(HPALETTE palette)
{
    return std::any_of(
        DeviceTable.slots.begin(), DeviceTable.slots.end(),
        [palette](const DeviceSlot& slot) { return slot.live && slot.device.palette == palette; });
}

HDC CreateDeviceContext(Surface* target, POINT origin, RECT clip)
{
    HDC dc = FreeDeviceHandle();
    if (dc == 0)
        return 0;
    // Overwriting the whole slot leaves nothing of an earlier context; a brush is selected from
    // the start, so SelectObject has a previous one to return.
    DeviceTable.slots[dc - 1] =
        DeviceSlot{true, DeviceContext{target, origin, clip, StockHandle(DEFAULT_PALETTE),
                                       StockHandle(WHITE_BRUSH)}};
    return dc;
}

void DestroyDeviceContext(HDC dc)
{
    if (DeviceOf(dc) != nullptr)
        DeviceTable.slots[dc - 1] = DeviceSlot{};
}

void MoveDeviceContext(HDC dc, POINT origin, RECT clip)
{
    if (DeviceContext* device = DeviceOf(dc)) {
        device->origin = origin;
        device->clip = clip;
    }
}

Surface* DeviceSurface(HDC dc)
{
    DeviceContext* device = DeviceOf(dc);
    return device ? device->surface : nullptr;
}

std::int16_t GetDeviceCaps(HDC dc, std::int16_t index)
{
    if (DeviceOf(dc) == nullptr)
        return 0;
    switch (index) {
    case HORZRES:
        return ScreenWidth();
    case VERTRES:
        return ScreenHeight();
    case BITSPIXEL:
        return 8;
    case RASTERCAPS:
        return RasterCaps();
    case SIZEPALETTE:
        return systemPaletteSize;
    case NUMRESERVED:
        return staticColoursLow + staticColoursHigh;
    default:
        return 0;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* device = DeviceOf(dc);
    // Palettes are refused here and leave the selection unchanged; the null brush is accepted.
    if (device == nullptr || !IsBrush(object))
        return 0;
    HGDIOBJ previous = device->brush;
    device->brush = object;
    return previous;
}
