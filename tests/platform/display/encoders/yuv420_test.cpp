/*
 * Converts small palette-indexed surfaces to 4:2:0 planes and compares the resulting bytes with
 * known values. Each test sets the palette entries its pixels use, then goes through Convert,
 * which allocates the planes and fills them. One test pins the colour formula, the other the
 * averaging of chroma and the padding of odd sides.
 */
#include "platform/display/encoders/yuv420.h"

#include "tests/platform/display/encoders/encoder_test_support.h"

#include <array>

namespace {

struct Planes {
    int width;
    int height;
    std::vector<std::uint8_t> luma;
    std::vector<std::uint8_t> blue;
    std::vector<std::uint8_t> red;

    // Both sides must be even for w * h / 4 to match the chroma size: 4 x 4 gives 16 luma and 4
    // samples of each chroma.
    Planes(int w, int h) : width(w), height(h), luma(w * h), blue(w * h / 4), red(w * h / 4) {}
    // The view only points into the vectors, so it must not outlive this object.
    Yuv420Planes View()
    {
        return {{luma.data(), blue.data(), red.data()}, {width, width / 2, width / 2}};
    }
};

Planes Convert(const Surface& surface, const SystemPalette& palette)
{
    // The planes take the rounded-up size, so a 3 x 3 surface fills 4 x 4.
    Planes planes(EvenSide(surface.width), EvenSide(surface.height));
    ConvertToYuv420(surface, palette, planes.View());
    return planes;
}

TEST(Yuv420, ColoursBecomeStudioRangeBt601)
{
    struct Case {
        PALETTEENTRY colour;
        std::array<int, 3> yCbCr;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {16, 128, 128}},   {{255, 255, 255, 0}, {235, 128, 128}},
        {{255, 0, 0, 0}, {81, 90, 240}},  {{0, 255, 0, 0}, {145, 54, 34}},
        {{0, 0, 255, 0}, {41, 240, 110}}, {{128, 128, 128, 0}, {126, 128, 128}},
    };
    for (const Case& c : cases) {
        SystemPalette palette = TestPalette();
        palette.entries[7] = c.colour;
        Surface surface;
        surface.Resize(2, 2);
        std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE{7});
        Planes planes = Convert(surface, palette);
        // A 2 x 2 surface has four luma samples but a single sample of each chroma; luma[3] is the
        // last pixel.
        std::array<int, 3> got = {planes.luma[3], planes.blue[0], planes.red[0]};
        EXPECT_EQ(got, c.yCbCr) << int(c.colour.peRed) << "," << int(c.colour.peGreen) << ","
                                << int(c.colour.peBlue);
    }
}

TEST(Yuv420, ChromaIsTheMeanOfEachTwoByTwoAndOddSidesRepeatTheirLastLine)
{
    SystemPalette palette = TestPalette();
    palette.entries[1] = PALETTEENTRY{255, 0, 0, 0}; // Cr 240
    palette.entries[2] = PALETTEENTRY{0, 0, 0, 0};   // Cr 128
    // 3 x 3: red everywhere but the middle column, which is black.
    Surface surface;
    surface.Resize(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            surface.Row(y)[x] = x == 1 ? 2 : 1;
    Planes planes = Convert(surface, palette);
    ASSERT_EQ(planes.width, 4);
    ASSERT_EQ(planes.height, 4);
    // Column 3 copies column 2, and row 3 copies row 2. A left block averages two red and two
    // black pixels: (2 * 240 + 2 * 128) / 4 = 184.
    const std::vector<std::uint8_t> luma = {81, 16, 81, 81, 81, 16, 81, 81,
                                            81, 16, 81, 81, 81, 16, 81, 81};
    EXPECT_EQ(planes.luma, luma);
    // Left blocks are half red, half black; right blocks are all red, the
    // padding included.
    EXPECT_EQ(planes.red, (std::vector<std::uint8_t>{184, 240, 184, 240}));
}

} // namespace
