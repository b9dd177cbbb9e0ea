#include "platform/gdi/present.h"

#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

class Present : public KernelGdiTest {};

TEST_F(Present, ConvertsTheAreaThroughThePaletteIntoPitchedRows)
{
    SystemPalette palette = TheSystemPalette();
    palette.entries[100] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    XrgbTable table = MakeXrgbTable(palette);
    EXPECT_EQ(table[9], 0x00A6CAF0u);
    EXPECT_EQ(table[255], 0x00FFFFFFu);

    Surface surface;
    surface.Resize(3, 2);
    surface.pixels = {255, 9, 100, 0, 100, 249};
    constexpr std::uint32_t untouched = 0xDEADBEEF;
    std::vector<std::uint32_t> target(4 * 2, untouched); // 16-byte rows for 3 pixels
    ConvertToXrgb(surface, table, RECT{1, 0, 9, 9}, target.data(), 16);
    EXPECT_EQ(target, (std::vector<std::uint32_t>{untouched, 0x00A6CAF0u, 0x00123456u, untouched,
                                                  untouched, 0x00123456u, 0x00FF0000u, untouched}));
    ConvertToXrgb(surface, table, RECT{2, 2, 2, 5}, target.data(), 16); // empty: nothing
    EXPECT_EQ(target[0], untouched);
}

TEST_F(Present, ConvertsIntoAnImageOfAPartOfTheSurface)
{
    XrgbTable table = MakeXrgbTable(TheSystemPalette());
    Surface surface;
    surface.Resize(4, 3);
    surface.pixels = {0, 0, 0,   0,   //
                      0, 0, 9,   255, //
                      0, 0, 249, 0};
    // A 2x2 view whose top-left shows surface point (2, 1), as a window on a second monitor would.
    std::vector<std::uint32_t> part(2 * 2, 0xDEADBEEF);
    ConvertToXrgb(surface, table, RECT{2, 1, 4, 3}, POINT{2, 1}, part.data(), 8);
    EXPECT_EQ(part, (std::vector<std::uint32_t>{0x00A6CAF0u, 0x00FFFFFFu, 0x00FF0000u, 0}));
}

// Areas that reach past an odd-sized surface on each side: each pixel of
// the area inside the surface is the table's entry for its index, and
// nothing else of the image is written.
TEST_F(Present, ConvertsClippedAreasLikeAPlainLookUp)
{
    std::mt19937 random(7);
    Surface surface;
    surface.Resize(203, 37);
    for (BYTE& index : surface.pixels)
        index = static_cast<BYTE>(random());
    XrgbTable table{};
    for (std::uint32_t& entry : table)
        entry = static_cast<std::uint32_t>(random()) & 0x00FFFFFF;
    const POINT origin{-3, -2}; // the image shows a margin around the surface
    const int width = 211;
    const int height = 40;
    const RECT areas[] = {{-9, -9, 300, 300}, {1, 6, 202, 36}, {130, 5, 131, 30}, {-2, 10, 67, 11}};
    for (const RECT& area : areas) {
        SCOPED_TRACE(testing::Message()
                     << area.left << "," << area.top << "," << area.right << "," << area.bottom);
        std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
        std::vector<std::uint32_t> expected = image;
        for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, surface.height);
             ++y) {
            for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, surface.width);
                 ++x)
                expected[static_cast<std::size_t>((y - origin.y) * width + x - origin.x)] =
                    table[surface.Row(y)[x]];
        }
        ConvertToXrgb(surface, table, area, origin, image.data(), width * 4);
        EXPECT_EQ(image, expected);
    }
}

} // namespace
