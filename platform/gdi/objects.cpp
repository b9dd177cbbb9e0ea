#include "platform/gdi/gdi_internal.h"

#include <array>

namespace {

// Without dithering each stock brush paints one static colour; the two greys
// take the two grey static entries so that they stay apart.
constexpr std::array<int, NULL_BRUSH + 1> stockBrushEntries{
    255, // WHITE_BRUSH
    7,   // LTGRAY_BRUSH, 0xC0C0C0
    247, // GRAY_BRUSH, 0xA0A0A4
    248, // DKGRAY_BRUSH, 0x808080
    0,   // BLACK_BRUSH
    -1,  // NULL_BRUSH paints nothing
};

bool IsStockObject(std::int16_t object)
{
    return (object >= WHITE_BRUSH && object <= NULL_BRUSH) || object == DEFAULT_PALETTE;
}

bool IsStockHandle(HGDIOBJ object)
{
    return object != 0 && object < firstCreatedObject &&
           IsStockObject(static_cast<std::int16_t>(object - 1));
}

} // namespace

HGDIOBJ StockHandle(std::int16_t object)
{
    return static_cast<HGDIOBJ>(object + 1);
}

bool IsBrush(HGDIOBJ object)
{
    return object >= StockHandle(WHITE_BRUSH) && object <= StockHandle(NULL_BRUSH);
}

int BrushSystemIndex(HBRUSH brush)
{
    return IsBrush(brush) ? stockBrushEntries[brush - StockHandle(WHITE_BRUSH)] : -1;
}

HGDIOBJ GetStockObject(std::int16_t object)
{
    return IsStockObject(object) ? StockHandle(object) : 0;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (IsCreatedPalette(object))
        return DeletePalette(object);
    // Deleting a stock object is harmless and does nothing.
    return IsStockHandle(object) ? TRUE : FALSE;
}

BOOL UnrealizeObject(HGDIOBJ object)
{
    if (object == StockHandle(DEFAULT_PALETTE) || IsCreatedPalette(object))
        return UnrealizePalette(object);
    return IsBrush(object) ? TRUE : FALSE;
}
