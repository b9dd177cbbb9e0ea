/*
 * Turns palette indices into 32-bit pixels by looking up two neighbours at once. FillPairTable has
 * to run first, and again when the palette changes, because ConvertByPairs reads the pair table
 * without checking its size. ConvertByPairs walks the rows of an area and hands each to
 * ConvertRow, which has a SIMD and a plain form giving the same pixels; indices left over after
 * the steps of eight go through the single table.
 */
#include "web/pair_pixels.h"

#include <bit>
#include <cstring>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace {

static_assert(std::endian::native == std::endian::little, "the first index is the low byte");

constexpr std::size_t pairCount = std::size_t{systemPaletteSize} * systemPaletteSize;

#ifdef __wasm_simd128__
// Eight pixels a step: two loads of four indices, each two pairs loaded into
// one vector, two 16-byte stores. Half as many stores as the plain loop make
// a frame about a sixth faster.
void ConvertRow(const BYTE* source, int count, const PairTable& table, std::uint32_t* target)
{
    const std::uint64_t* pairs = table.pairs.data();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint32_t first;
        std::uint32_t second;
        std::memcpy(&first, source + i, sizeof first);
        std::memcpy(&second, source + i + 4, sizeof second);
        // With indices 1, 2, 3, 4 the low half of first is 1 + 256 * 2 = 513 and the high half 3 +
        // 256 * 4 = 1027; the second load fills the upper lane and keeps the lower.
        v128_t low = wasm_v128_load64_zero(pairs + (first & 0xFFFF));
        low = wasm_v128_load64_lane(pairs + (first >> 16), low, 1);
        v128_t high = wasm_v128_load64_zero(pairs + (second & 0xFFFF));
        high = wasm_v128_load64_lane(pairs + (second >> 16), high, 1);
        wasm_v128_store(target + i, low);
        wasm_v128_store(target + i + 4, high);
    }
    for (; i < count; ++i)
        target[i] = table.single[source[i]];
}
#else
// Eight pixels a step: one load of eight indices and four pairs.
void ConvertRow(const BYTE* source, int count, const PairTable& table, std::uint32_t* target)
{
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
#endif

} // namespace

void FillPairTable(PairTable& table, const XrgbTable& single)
{
    table.single = single;
    table.pairs.resize(pairCount);
    for (std::size_t second = 0; second < systemPaletteSize; ++second) {
        // The second pixel sits in the upper half, so a little-endian store writes it after the
        // first.
        const std::uint64_t high = std::uint64_t{single[second]} << 32;
        std::uint64_t* row = table.pairs.data() + second * systemPaletteSize;
        for (std::size_t first = 0; first < systemPaletteSize; ++first)
            row[first] = high | single[first];
    }
}

void ConvertByPairs(const Surface& source, const RECT& area, const PairTable& table,
                    std::uint32_t* target)
{
    // Nothing is clipped here: the area must already lie inside the source.
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
        ConvertRow(source.Row(y) + area.left, width, table,
                   target + static_cast<std::size_t>(y) * source.width + area.left);
    }
}
