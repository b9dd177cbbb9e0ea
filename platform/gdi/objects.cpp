#include "platform/gdi/gdi_internal.h"

#include <array>

namespace {

// Stock object n has handle n + 1; created objects come after them.
constexpr HGDIOBJ stockHandleLimit = DEFAULT_PALETTE + 1;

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
    return object != 0 && object <= stockHandleLimit
           && IsStockObject(static_cast<std::int16_t>(object - 1));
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
    // Deleting a stock object is harmless and does nothing.
    return IsStockHandle(object) ? TRUE : FALSE;
}

BOOL UnrealizeObject(HGDIOBJ object)
{
    return IsBrush(object) ? TRUE : FALSE;
}
