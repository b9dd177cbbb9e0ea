/*
 * Converts palette pixels to planar 4:2:0 by table lookup. The palette is first weighed into one
 * table entry per colour, so the pixel loops do no multiplication by weights. One pass then writes
 * luma for each pixel, and a second averages chroma over 2 x 2 blocks, reading the surface again
 * rather than the luma plane.
 */
#include "platform/display/encoders/yuv420.h"

#include <algorithm>

namespace {

// BT.601 for 8-bit studio range, in 16.16 fixed point: Y 16..235 and chroma
// 16..240 round 128. Each chroma row of weights sums to zero.
constexpr int fractionBits = 16;
constexpr std::int32_t half = 1 << (fractionBits - 1);
constexpr std::int32_t lumaWeights[3] = {16829, 33039, 6416};
constexpr std::int32_t blueWeights[3] = {-9714, -19070, 28784};
constexpr std::int32_t redWeights[3] = {28784, -24103, -4681};

std::int32_t Weigh(const std::int32_t weights[3], const PALETTEENTRY& e)
{
    return weights[0] * e.peRed + weights[1] * e.peGreen + weights[2] * e.peBlue;
}

struct ColourTables {
    std::uint8_t luma[systemPaletteSize];
    // Kept at full precision so that a block's four values are summed first and rounded just once,
    // in Chroma.
    std::int32_t blue[systemPaletteSize]; // unrounded, without the 128 offset
    std::int32_t red[systemPaletteSize];
};

void FillTables(const SystemPalette& palette, ColourTables& tables)
{
    for (int i = 0; i < systemPaletteSize; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        // White gives 56284 * 255 = 14352420; adding half and shifting leaves 219, so luma is 235.
        tables.luma[i] =
            static_cast<std::uint8_t>(16 + ((Weigh(lumaWeights, e) + half) >> fractionBits));
        tables.blue[i] = Weigh(blueWeights, e);
        tables.red[i] = Weigh(redWeights, e);
    }
}

// The mean of four samples, rounded, round 128.
std::uint8_t Chroma(std::int32_t sumOfFour)
{
    // Two extra shift bits divide by four, and 4 * half is half of that larger divisor. Four pure
    // blue pixels sum to 29359680 in the blue table, which gives 112 and so 240.
    return static_cast<std::uint8_t>(128 + ((sumOfFour + 4 * half) >> (fractionBits + 2)));
}

} // namespace

void ConvertToYuv420(const Surface& surface, const SystemPalette& palette, const Yuv420Planes& out)
{
    ColourTables tables;
    FillTables(palette, tables);
    const int width = surface.width;
    const int height = surface.height;
    const int evenWidth = EvenSide(surface.width);
    const int evenHeight = EvenSide(surface.height);
    for (int y = 0; y < evenHeight; ++y) {
        const BYTE* row = surface.Row(std::min(y, height - 1));
        std::uint8_t* luma = out.planes[0] + static_cast<std::ptrdiff_t>(y) * out.pitches[0];
        for (int x = 0; x < width; ++x)
            luma[x] = tables.luma[row[x]];
        if (evenWidth != width)
            luma[width] = luma[width - 1];
    }
    for (int y = 0; y < evenHeight / 2; ++y) {
        const BYTE* upper = surface.Row(2 * y);
        const BYTE* lower = surface.Row(std::min(2 * y + 1, height - 1));
        std::uint8_t* blue = out.planes[1] + static_cast<std::ptrdiff_t>(y) * out.pitches[1];
        std::uint8_t* red = out.planes[2] + static_cast<std::ptrdiff_t>(y) * out.pitches[2];
        for (int x = 0; x < evenWidth / 2; ++x) {
            int left = 2 * x;
            // With width 5, the last block has left = 4 and right = 4: the edge column counts
            // twice, matching the padded luma.
            int right = std::min(left + 1, width - 1);
            const BYTE four[4] = {upper[left], upper[right], lower[left], lower[right]};
            blue[x] = Chroma(tables.blue[four[0]] + tables.blue[four[1]] + tables.blue[four[2]] +
                             tables.blue[four[3]]);
            red[x] = Chroma(tables.red[four[0]] + tables.red[four[1]] + tables.red[four[2]] +
                            tables.red[four[3]]);
        }
    }
}
