/*
 * Turns a rectangle of palette indices into 32-bit pixels by clipping it to the surface, finding
 * its first source and target pixel and handing the rows to ConvertRows with a colour table made
 * beforehand from the system palette.
 */
#include "platform/gdi/present.h"

#include "platform/gdi/xrgb_rows.h"

#include <algorithm>

XrgbTable MakeXrgbTable(const SystemPalette& palette)
{
    XrgbTable table{};
    for (int i = 0; i < systemPaletteSize; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        table[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
    }
    return table;
}

void ConvertToXrgb(const Surface& surface, const XrgbTable& table, const RECT& area,
                   std::uint32_t* target, std::size_t pitchBytes)
{
    ConvertToXrgb(surface, table, area, POINT{0, 0}, target, pitchBytes);
}

void ConvertToXrgb(const Surface& surface, const XrgbTable& table, const RECT& area, POINT origin,
                   std::uint32_t* target, std::size_t pitchBytes)
{
    int left = std::max<int>(area.left, 0);
    int top = std::max<int>(area.top, 0);
    int right = std::min<int>(area.right, surface.width);
    int bottom = std::min<int>(area.bottom, surface.height);
    if (left >= right || top >= bottom)
        return;
    auto* firstRow = reinterpret_cast<std::byte*>(target);
    // The target's first pixel shows origin, so with origin (10, 20) surface point (12, 25) goes
    // to row 5, column 2. Rows are stepped in bytes because the pitch is in bytes.
    std::byte* rowStart = firstRow + static_cast<std::size_t>(top - origin.y) * pitchBytes;
    XrgbRows rows{surface.Row(top) + left,
                  static_cast<std::size_t>(surface.width),
                  reinterpret_cast<std::uint32_t*>(rowStart) + (left - origin.x),
                  pitchBytes,
                  right - left,
                  bottom - top};
    ConvertRows(rows, table);
}
