/*
 * Converts a surface's palette indices into 32-bit pixels for display. A table made from the
 * system palette gives the colour of an index, RowsOf cuts the wanted area to the surface and
 * finds where reading and writing start, and the row converters do the copying, either pixel for
 * pixel or in blocks.
 */
#include "platform/gdi/present.h"

#include "platform/gdi/xrgb_rows.h"

#include <algorithm>

XrgbTable MakeXrgbTable(const SystemPalette& palette)
{
    XrgbTable table{};
    for (int i = 0; i < systemPaletteSize; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        // Red 255, green 128, blue 0 gives 0x00FF8000; peFlags is left out and the top byte stays
        // zero.
        table[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
    }
    return table;
}

void ConvertToXrgb(const Surface& surface, const XrgbTable& table, const RECT& area,
                   std::uint32_t* target, std::size_t pitchBytes)
{
    ConvertToXrgb(surface, table, area, POINT{0, 0}, target, pitchBytes);
}

namespace {

// `area` clipped to the surface, with the target's first pixel for it.
XrgbRows RowsOf(const Surface& surface, const RECT& area, POINT origin, int scale,
                std::uint32_t* target, std::size_t pitchBytes)
{
    int left = std::max<int>(area.left, 0);
    int top = std::max<int>(area.top, 0);
    int right = std::min<int>(area.right, surface.width);
    int bottom = std::min<int>(area.bottom, surface.height);
    if (left >= right || top >= bottom)
        return XrgbRows{};
    auto* firstRow = reinterpret_cast<std::byte*>(target);
    // The pitch counts bytes, so rows are stepped on a byte pointer and columns on a pixel
    // pointer. With origin (10, 20), scale 2 and a corner at (15, 23), writing starts 6 rows down
    // and 10 pixels in.
    std::byte* rowStart =
        firstRow + static_cast<std::size_t>((top - origin.y) * scale) * pitchBytes;
    return XrgbRows{surface.Row(top) + left,
                    static_cast<std::size_t>(surface.width),
                    reinterpret_cast<std::uint32_t*>(rowStart) + (left - origin.x) * scale,
                    pitchBytes,
                    right - left,
                    bottom - top};
}

} // namespace

void ConvertToXrgb(const Surface& surface, const XrgbTable& table, const RECT& area, POINT origin,
                   std::uint32_t* target, std::size_t pitchBytes)
{
    XrgbRows rows = RowsOf(surface, area, origin, 1, target, pitchBytes);
    if (rows.rows > 0)
        ConvertRows(rows, table);
}

void ConvertToXrgbInBlocks(const Surface& surface, const XrgbTable& table, const RECT& area,
                           POINT origin, int scale, std::uint32_t* target, std::size_t pitchBytes)
{
    // The row and column counts stay in surface pixels; only the target position is scaled here.
    XrgbRows rows = RowsOf(surface, area, origin, scale, target, pitchBytes);
    if (rows.rows > 0)
        ConvertRowsInBlocks(rows, table, scale);
}
