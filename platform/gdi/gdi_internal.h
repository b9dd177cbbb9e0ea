// What the files of gdi/ share beyond the public API.
#pragma once

#include "platform/layer_internal.h"

#include "platform/gdi/gdi.h"

#include <vector>

struct DeviceContext {
    Surface* surface = nullptr; // null: a device without pixels
    POINT origin{};
    RECT clip{};
    HPALETTE palette = 0;
    HBRUSH brush = 0;
};

// A rectangle in int, for arithmetic that must not wrap at 16 bits.
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
};

Area Intersect(const Area& a, const Area& b);

// The live device context of a handle, or null.
DeviceContext* DeviceOf(HDC dc);
// Where drawing on a device may land, in surface coordinates: its clip
// within its surface; empty for a device without pixels.
Area DrawableArea(const DeviceContext& device);
bool SelectedIntoAnyDevice(HPALETTE palette);

// Stock object n has handle n + 1; created objects come after them.
constexpr HGDIOBJ firstCreatedObject = DEFAULT_PALETTE + 2;
HGDIOBJ StockHandle(std::int16_t object);
bool IsBrush(HGDIOBJ object);
// The system entry a brush paints with; -1 for the null brush.
int BrushSystemIndex(HBRUSH brush);

// A logical palette and, while it is realized, the system entry each of its
// entries shows.
struct LogicalPalette {
    std::vector<PALETTEENTRY> entries;
    std::vector<BYTE> systemEntry;
    std::vector<bool> holdsEntry; // took that free system entry for itself
    bool realized = false;
};

// The palette of a handle (DEFAULT_PALETTE included), or null.
const LogicalPalette* PaletteOf(HPALETTE palette);
bool IsCreatedPalette(HGDIOBJ object);
BOOL DeletePalette(HPALETTE palette);
BOOL UnrealizePalette(HPALETTE palette);
// The system entry that logical entry `index` shows; an index past the end
// wraps round the palette.
BYTE ShownSystemEntry(const LogicalPalette& palette, WORD index);
// After the system palette was reset: no palette holds an entry any more.
void ForgetRealizations();
