#include "platform/gdi/present.h"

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
    int left = std::max<int>(area.left, 0);
    int top = std::max<int>(area.top, 0);
    int right = std::min<int>(area.right, surface.width);
    int bottom = std::min<int>(area.bottom, surface.height);
    if (left >= right || top >= bottom)
        return;
    auto* firstRow = reinterpret_cast<std::byte*>(target);
    for (int y = top; y < bottom; ++y) {
        const BYTE* source = surface.Row(y) + left;
        std::byte* rowStart = firstRow + static_cast<std::size_t>(y) * pitchBytes;
        auto* row = reinterpret_cast<std::uint32_t*>(rowStart) + left;
        for (int i = 0, n = right - left; i < n; ++i)
            row[i] = table[source[i]];
    }
}
