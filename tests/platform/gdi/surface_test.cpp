/*
 * Checks the system palette's fixed colours, the screen size, and how a surface tracks changes and
 * holds pixels. The palette and screen tests run on KernelGdiTest because they read and change
 * state reached through global functions, while the surface tests need only a local object.
 * Palette references are live, so a test sees its own writes and the effect of a reset through the
 * same reference.
 */
#include "platform/gdi/surface.h"

#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

struct StaticColour {
    int entry;
    BYTE red, green, blue;
};

// Ten colours at each end of the table; entries 10 to 245 are left out because they are the free
// ones.
constexpr StaticColour staticColourTable[] = {
    {0, 0x00, 0x00, 0x00},   {1, 0x80, 0x00, 0x00},   {2, 0x00, 0x80, 0x00},
    {3, 0x80, 0x80, 0x00},   {4, 0x00, 0x00, 0x80},   {5, 0x80, 0x00, 0x80},
    {6, 0x00, 0x80, 0x80},   {7, 0xC0, 0xC0, 0xC0},   {8, 0xC0, 0xDC, 0xC0},
    {9, 0xA6, 0xCA, 0xF0},   {246, 0xFF, 0xFB, 0xF0}, {247, 0xA0, 0xA0, 0xA4},
    {248, 0x80, 0x80, 0x80}, {249, 0xFF, 0x00, 0x00}, {250, 0x00, 0xFF, 0x00},
    {251, 0xFF, 0xFF, 0x00}, {252, 0x00, 0x00, 0xFF}, {253, 0xFF, 0x00, 0xFF},
    {254, 0x00, 0xFF, 0xFF}, {255, 0xFF, 0xFF, 0xFF},
};

class SystemPaletteTest : public KernelGdiTest {};

class Screen : public KernelGdiTest {};

TEST_F(SystemPaletteTest, HoldsTheTwentyStaticColoursAndBlackFreeEntries)
{
    const SystemPalette& palette = TheSystemPalette();
    for (const StaticColour& c : staticColourTable) {
        const PALETTEENTRY& e = palette.entries[c.entry];
        EXPECT_EQ(e.peRed, c.red) << "entry " << c.entry;
        EXPECT_EQ(e.peGreen, c.green) << "entry " << c.entry;
        EXPECT_EQ(e.peBlue, c.blue) << "entry " << c.entry;
    }
    for (int i = firstFreeEntry; i <= lastFreeEntry; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        // The OR of the three parts is 0 only when each part is 0.
        EXPECT_EQ(e.peRed | e.peGreen | e.peBlue, 0) << "entry " << i;
        EXPECT_FALSE(palette.taken[i]) << "entry " << i;
    }
    // 256 entries less the 20 static ones.
    EXPECT_EQ(lastFreeEntry - firstFreeEntry + 1, 236);
}

TEST_F(SystemPaletteTest, ResetUndoesChangesAndMovesTheVersionOn)
{
    SystemPalette& palette = TheSystemPalette();
    palette.entries[0] = PALETTEENTRY{1, 2, 3, 0};
    palette.entries[100] = PALETTEENTRY{9, 9, 9, 0};
    palette.taken[100] = true;
    std::uint32_t before = palette.version;
    ResetSystemPalette();
    // The version rises on a reset instead of starting over, so a number noted earlier no longer
    // matches.
    EXPECT_GT(palette.version, before);
    EXPECT_EQ(palette.entries[0].peRed, 0);
    EXPECT_EQ(palette.entries[100].peRed, 0);
    EXPECT_FALSE(palette.taken[100]);
}

TEST_F(SystemPaletteTest, NearestStaticColourPicksTheClosestFixedEntry)
{
    EXPECT_EQ(NearestStaticColour(0, 0, 0), 0);
    EXPECT_EQ(NearestStaticColour(0xFF, 0xFF, 0xFF), 255);
    // Off by 15, 16 and 16 from pure red at entry 249.
    EXPECT_EQ(NearestStaticColour(0xF0, 0x10, 0x10), 249);
    // Off by 6, 2 and 0 from entry 9; the grey at 247 has the same red but is 40 and 76 away in
    // green and blue.
    EXPECT_EQ(NearestStaticColour(0xA0, 0xC8, 0xF0), 9);
    // A free entry never answers, whatever colour it holds.
    TheSystemPalette().entries[10] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    // Entry 10 now matches exactly and still must not be chosen.
    EXPECT_NE(NearestStaticColour(0x12, 0x34, 0x56), 10);
}

TEST_F(Screen, DefaultsToVgaSizeAndIgnoresEmptySizes)
{
    EXPECT_EQ(ScreenWidth(), 640);
    EXPECT_EQ(ScreenHeight(), 480);
    SetScreenSize(1920, 1080);
    // One empty side voids the whole call, so the height of 200 is not taken either.
    SetScreenSize(0, 200);
    EXPECT_EQ(ScreenWidth(), 1920);
    EXPECT_EQ(ScreenHeight(), 1080);
}

TEST(Surface, DirtyAreaGrowsToCoverEveryChangeWithinTheSurface)
{
    Surface surface;
    surface.Resize(20, 10);
    EXPECT_EQ(surface.pixels.size(), 200u);
    // Resize leaves the surface dirty, so it is cleaned before single changes are measured.
    EXPECT_TRUE(surface.dirty);
    surface.MarkClean();
    EXPECT_FALSE(surface.dirty);

    surface.MarkDirty(RECT{2, 3, 4, 5});
    surface.MarkDirty(RECT{15, 1, 30, 4}); // reaches past the right edge
    surface.MarkDirty(RECT{5, 5, 5, 9});   // empty: ignored
    EXPECT_TRUE(surface.dirty);
    // The union of (2,3,4,5) and (15,1,30,4), with the right edge cut from 30 to the width of 20.
    // Had the empty rectangle counted, the bottom would be 9 instead of 5.
    EXPECT_EQ(surface.dirtyRect.left, 2);
    EXPECT_EQ(surface.dirtyRect.top, 1);
    EXPECT_EQ(surface.dirtyRect.right, 20);
    EXPECT_EQ(surface.dirtyRect.bottom, 5);

    surface.MarkClean();
    surface.MarkDirty(RECT{-5, -5, -1, -1}); // wholly outside
    EXPECT_FALSE(surface.dirty);
}

// Screen-sized pixels come from large pages, smaller ones from the heap:
// sizes on both sides of the 1 MB line, grown, shrunk and copied.
TEST(Surface, PixelsOfEverySizeStartBlackAndCopyWhole)
{
    Surface surface;
    // 1023 x 1024 is 1024 bytes short of 1 MB and 1024 x 1024 is exactly on it. The order grows
    // the same surface and then shrinks it.
    const std::pair<std::int16_t, std::int16_t> sizes[] = {{1, 1},       {1023, 1024}, {1024, 1024},
                                                           {3840, 2160}, {1920, 1080}, {20, 10}};
    for (auto [width, height] : sizes) {
        surface.Resize(width, height);
        ASSERT_EQ(surface.pixels.size(), static_cast<std::size_t>(width) * height);
        EXPECT_EQ(std::count(surface.pixels.begin(), surface.pixels.end(), BYTE{0}),
                  static_cast<std::ptrdiff_t>(surface.pixels.size()));
        // Marks the last pixel, so a copy that stopped short would differ. When the next size is
        // larger, Resize must also wipe this mark.
        surface.pixels.back() = 7;
        Surface copy = surface;
        EXPECT_EQ(copy.pixels, surface.pixels) << width << "x" << height;
    }
}

} // namespace
