#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <optional>

// Realizing maps a logical palette onto the system palette:
// - a PC_RESERVED entry takes the lowest free system entry for itself and
//   writes its colour there, so that AnimatePalette can change it later; when
//   none is free it shows the nearest static colour and cannot be animated;
// - a PC_EXPLICIT entry shows the system entry its low word names;
// - any other entry shares the nearest of the 20 static colours.
// Only reserved entries take free entries, and a free entry is black while
// nobody holds it, so releasing every palette gives the starting system
// palette back.

namespace {

struct PaletteTableRecord {
    LogicalPalette defaultPalette;
    std::vector<std::optional<LogicalPalette>> created; // handle firstCreatedObject + i
};

LogicalPalette MakeDefaultPalette()
{
    LogicalPalette palette;
    const SystemPalette& system = TheSystemPalette();
    for (int k = 0; k < staticColoursLow + staticColoursHigh; ++k) {
        BYTE entry = StaticColourIndex(k);
        palette.entries.push_back(system.entries[entry]);
        palette.systemEntry.push_back(entry);
        palette.holdsEntry.push_back(false);
    }
    palette.realized = true;
    return palette;
}

PaletteTableRecord PaletteTable{MakeDefaultPalette(), {}};

LogicalPalette* CreatedPalette(HGDIOBJ object)
{
    if (object < firstCreatedObject)
        return nullptr;
    std::size_t index = object - firstCreatedObject;
    if (index >= PaletteTable.created.size() || !PaletteTable.created[index])
        return nullptr;
    return &*PaletteTable.created[index];
}

// The handle of a free slot, 0 when every handle is in use.
HPALETTE FreePaletteHandle()
{
    auto& created = PaletteTable.created;
    auto free = std::find_if(created.begin(), created.end(),
                             [](const std::optional<LogicalPalette>& p) { return !p; });
    std::size_t index = static_cast<std::size_t>(free - created.begin());
    if (firstCreatedObject + index > 0xFFFF)
        return 0;
    if (free == created.end())
        created.emplace_back();
    return static_cast<HPALETTE>(firstCreatedObject + index);
}

BYTE NearestStaticEntry(const PALETTEENTRY& colour)
{
    return NearestStaticColour(colour.peRed, colour.peGreen, colour.peBlue);
}

BYTE ExplicitEntry(const PALETTEENTRY& colour)
{
    return colour.peRed; // the low byte of the low word names the entry
}

std::optional<BYTE> TakeFreeEntry(const PALETTEENTRY& colour)
{
    SystemPalette& system = TheSystemPalette();
    for (int entry = firstFreeEntry; entry <= lastFreeEntry; ++entry) {
        if (!system.taken[entry]) {
            system.taken[entry] = true;
            system.entries[entry] = PALETTEENTRY{colour.peRed, colour.peGreen, colour.peBlue, 0};
            return static_cast<BYTE>(entry);
        }
    }
    return std::nullopt;
}

void MapEntry(LogicalPalette& palette, std::size_t i)
{
    const PALETTEENTRY& colour = palette.entries[i];
    palette.holdsEntry[i] = false;
    if (colour.peFlags & PC_EXPLICIT) {
        palette.systemEntry[i] = ExplicitEntry(colour);
    } else if (colour.peFlags & PC_RESERVED) {
        std::optional<BYTE> entry = TakeFreeEntry(colour);
        palette.systemEntry[i] = entry.value_or(NearestStaticEntry(colour));
        palette.holdsEntry[i] = entry.has_value();
    } else {
        palette.systemEntry[i] = NearestStaticEntry(colour);
    }
}

void ReleaseEntries(LogicalPalette& palette)
{
    SystemPalette& system = TheSystemPalette();
    bool changed = false;
    for (std::size_t i = 0; i < palette.entries.size(); ++i) {
        if (!palette.holdsEntry[i])
            continue;
        BYTE entry = palette.systemEntry[i];
        system.entries[entry] = PALETTEENTRY{};
        system.taken[entry] = false;
        palette.holdsEntry[i] = false;
        changed = true;
    }
    palette.realized = false;
    if (changed)
        ++system.version;
}

} // namespace

const LogicalPalette* PaletteOf(HPALETTE palette)
{
    if (palette == StockHandle(DEFAULT_PALETTE))
        return &PaletteTable.defaultPalette;
    return CreatedPalette(palette);
}

bool IsCreatedPalette(HGDIOBJ object)
{
    return CreatedPalette(object) != nullptr;
}

BOOL DeletePalette(HPALETTE palette)
{
    LogicalPalette* logical = CreatedPalette(palette);
    if (logical == nullptr || SelectedIntoAnyDevice(palette))
        return FALSE;
    ReleaseEntries(*logical);
    PaletteTable.created[palette - firstCreatedObject].reset();
    return TRUE;
}

BOOL UnrealizePalette(HPALETTE palette)
{
    // The default palette always shows the static colours.
    if (palette == StockHandle(DEFAULT_PALETTE))
        return TRUE;
    LogicalPalette* logical = CreatedPalette(palette);
    if (logical == nullptr)
        return FALSE;
    ReleaseEntries(*logical);
    return TRUE;
}

BYTE ShownSystemEntry(const LogicalPalette& palette, WORD index)
{
    std::size_t i = index % palette.entries.size();
    if (palette.realized)
        return palette.systemEntry[i];
    const PALETTEENTRY& colour = palette.entries[i];
    return (colour.peFlags & PC_EXPLICIT) ? ExplicitEntry(colour) : NearestStaticEntry(colour);
}

void ForgetRealizations()
{
    for (std::optional<LogicalPalette>& palette : PaletteTable.created) {
        if (!palette)
            continue;
        palette->realized = false;
        std::fill(palette->holdsEntry.begin(), palette->holdsEntry.end(), false);
    }
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (palette == nullptr || palette->palNumEntries == 0 ||
        palette->palNumEntries > systemPaletteSize)
        return 0;
    HPALETTE handle = FreePaletteHandle();
    if (handle == 0)
        return 0;
    const PALETTEENTRY* first = palette->palPalEntry;
    LogicalPalette logical;
    logical.entries.assign(first, first + palette->palNumEntries);
    logical.systemEntry.assign(palette->palNumEntries, 0);
    logical.holdsEntry.assign(palette->palNumEntries, false);
    PaletteTable.created[handle - firstCreatedObject] = std::move(logical);
    return handle;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*forceBackground*/)
{
    // One application owns the screen, so foreground and background
    // realization are the same here.
    DeviceContext* device = DeviceOf(dc);
    if (device == nullptr || PaletteOf(palette) == nullptr)
        return 0;
    HPALETTE previous = device->palette;
    device->palette = palette;
    return previous;
}

UINT RealizePalette(HDC dc)
{
    DeviceContext* device = DeviceOf(dc);
    LogicalPalette* palette = device ? CreatedPalette(device->palette) : nullptr;
    // The default palette is always realized; a realized palette keeps its entries.
    if (palette == nullptr || palette->realized)
        return 0;
    for (std::size_t i = 0; i < palette->entries.size(); ++i)
        MapEntry(*palette, i);
    palette->realized = true;
    if (std::find(palette->holdsEntry.begin(), palette->holdsEntry.end(), true) !=
        palette->holdsEntry.end())
        ++TheSystemPalette().version;
    return static_cast<UINT>(palette->entries.size());
}

void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    LogicalPalette* logical = CreatedPalette(palette);
    if (logical == nullptr || entries == nullptr)
        return;
    SystemPalette& system = TheSystemPalette();
    std::size_t end = std::min<std::size_t>(std::size_t{start} + count, logical->entries.size());
    bool changed = false;
    for (std::size_t i = start; i < end; ++i) {
        PALETTEENTRY& target = logical->entries[i];
        if (!(target.peFlags & PC_RESERVED))
            continue;
        const PALETTEENTRY& colour = entries[i - start];
        target = PALETTEENTRY{colour.peRed, colour.peGreen, colour.peBlue, target.peFlags};
        if (logical->realized && logical->holdsEntry[i]) {
            system.entries[logical->systemEntry[i]] =
                PALETTEENTRY{colour.peRed, colour.peGreen, colour.peBlue, 0};
            changed = true;
        }
    }
    if (changed)
        ++system.version;
}
