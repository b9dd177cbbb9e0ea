#include "web/pair_pixels.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t pairCount = std::size_t{systemPaletteSize} * systemPaletteSize;

// Eight pixels a step: one load of eight indices and four pairs.
void ConvertRow(const BYTE* source, int count, const PairTable& table, std::uint32_t* target)
{
    static_assert(std::endian::native == std::endian::little, "the first index is the low byte");
    const std::uint64_t* pairs = table.pairs.data();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, source + i, sizeof eight);
        std::uint64_t pixels[4] = {pairs[eight & 0xFFFF], pairs[(eight >> 16) & 0xFFFF],
                                   pairs[(eight >> 32) & 0xFFFF], pairs[eight >> 48]};
        std::memcpy(target + i, pixels, sizeof pixels);
    }
    for (; i < count; ++i)
        target[i] = table.single[source[i]];
}

} // namespace

void FillPairTable(PairTable& table, const XrgbTable& single)
{
    table.single = single;
    table.pairs.resize(pairCount);
    for (std::size_t second = 0; second < systemPaletteSize; ++second) {
        const std::uint64_t high = std::uint64_t{single[second]} << 32;
        std::uint64_t* row = table.pairs.data() + second * systemPaletteSize;
        for (std::size_t first = 0; first < systemPaletteSize; ++first)
            row[first] = high | single[first];
    }
}

void ConvertByPairs(const Surface& source, const RECT& area, const PairTable& table,
                    std::uint32_t* target)
{
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
        ConvertRow(source.Row(y) + area.left, width, table,
                   target + static_cast<std::size_t>(y) * source.width + area.left);
    }
}
