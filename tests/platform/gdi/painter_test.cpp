/*
 * Checks the Painter's shapes by drawing on a white 8 x 6 surface and comparing the whole picture
 * as text. A painter adds its origin to the coordinates it is given and then cuts the result to
 * its clip, which is itself cut to the surface. The tests follow that path for lines, fills,
 * frames, focus dots and images, for painters made from another with Within, and for one made from
 * a device context. Drawing also has to widen the surface's dirty rectangle.
 */
#include "platform/gdi/painter.h"

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/paint_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

constexpr BYTE K = StaticColour::Black;

class PainterTest : public ::testing::Test {
protected:
    // The helper also marks the surface clean, so dirtiness seen later comes from the test's own
    // drawing.
    void SetUp() override { MakeWhiteSurface(surface, 8, 6); }
    Surface surface;
};

TEST_F(PainterTest, AnLShapeLandsWhereItsOriginPutsIt)
{
    // An L (a stem down the left, a foot to the right) shows a flip or a swap
    // of x and y at a glance.
    Painter painter(surface, POINT{2, 1}, MakeRect(0, 0, 8, 6));
    // Ends are exclusive: y 0..3 with the origin (2, 1) gives column 2, rows 1..4. The foot then
    // covers x 1 and 2, which are surface columns 3 and 4.
    painter.VerticalLine(0, 0, 4, K);
    painter.HorizontalLine(1, 3, 3, K);
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("........",
                                                "..K.....",
                                                "..K.....",
                                                "..K.....",
                                                "..KKK...",
                                                "........"));
    // clang-format on
}

TEST_F(PainterTest, NothingIsDrawnOutsideTheClipOrTheSurface)
{
    Painter painter(surface, POINT{0, 0}, MakeRect(1, 1, 20, 4));
    // The corner at 99995 would wrap if it were cut to 16 bits before clipping.
    painter.FillRect(-5, -5, 100000, 100000, K); // far past the 16-bit range, too
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("........",
                                                ".KKKKKKK",
                                                ".KKKKKKK",
                                                ".KKKKKKK",
                                                "........",
                                                "........"));
    // clang-format on
    EXPECT_EQ(painter.ClipRect().left, 1);
    // The clip asked for reached to 20 but is held to the surface width of 8.
    EXPECT_EQ(painter.ClipRect().right, 8);
}

TEST_F(PainterTest, WithinMovesTheOriginAndCutsTheClip)
{
    Painter whole(surface);
    Painter inner = whole.Within(MakeRect(2, 1, 5, 4));
    // Starts at -1 on purpose: without the narrowed clip the fill would spill over the row above
    // and the column to the left.
    inner.FillRect(-1, -1, 10, 10, K);
    inner.SetPixel(0, 0, StaticColour::Red);
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("........",
                                                "..RKK...",
                                                "..KKK...",
                                                "..KKK...",
                                                "........",
                                                "........"));
    // clang-format on
    EXPECT_EQ(inner.GetPixel(0, 0), StaticColour::Red);
    // Inner x 3 is surface column 5, which exists but lies outside the clip, so reading it gives
    // -1 like a point with no pixel.
    EXPECT_EQ(inner.GetPixel(3, 0), -1);
}

TEST_F(PainterTest, FrameAndFillMarkWhatTheyChangeAsDirty)
{
    Painter painter(surface);
    // The outline lies inside the rectangle, on rows and columns 1 and 4, as right and bottom are
    // exclusive.
    painter.FrameRect(MakeRect(1, 1, 5, 5), K);
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("........",
                                                ".KKKK...",
                                                ".K..K...",
                                                ".K..K...",
                                                ".KKKK...",
                                                "........"));
    // clang-format on
    EXPECT_TRUE(surface.dirty);
    EXPECT_EQ(surface.dirtyRect.left, 1);
    EXPECT_EQ(surface.dirtyRect.top, 1);
    EXPECT_EQ(surface.dirtyRect.right, 5);
    EXPECT_EQ(surface.dirtyRect.bottom, 5);
}

TEST_F(PainterTest, FocusRectangleIsDottedAndDrawingItTwiceTakesItAway)
{
    Painter painter(surface);
    painter.FillRect(MakeRect(0, 0, 8, 6), StaticColour::LightGrey);
    // Dots fall where x + y is even along the border. Right 7 and bottom 5 put the far edges at
    // column 6 and row 4, so all four corners are dots.
    painter.DottedFocusRect(MakeRect(0, 0, 7, 5));
    // Inverted light grey is dark grey, the complement in the static colours.
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("dgdgdgdg",
                                                "gggggggg",
                                                "dgggggdg",
                                                "gggggggg",
                                                "dgdgdgdg",
                                                "gggggggg"));
    // clang-format on
    painter.DottedFocusRect(MakeRect(0, 0, 7, 5));
    // Inverting twice restores the old colour, so a focus mark can be removed without repainting;
    // 48 is all of 8 x 6.
    EXPECT_EQ(CountPixels(surface, MakeRect(0, 0, 8, 6), StaticColour::LightGrey), 48);
}

TEST_F(PainterTest, BlitKeepsTransparentPixelsAndClipsAtTheTopLeft)
{
    const BYTE art[] = {
        K, 9, 9, K, K, 9, K, K, K,
    };
    // The last value names the transparent index: pixels holding 9 leave the surface as it was.
    IndexedImage image{3, 3, art, 9};
    Painter painter(surface);
    // Image pixel (1, 1) lands on (0, 0). Clipping has to skip into the source too; starting again
    // at its first pixel would draw the wrong part.
    painter.Blit(-1, -1, image); // the first column and row fall outside
    painter.Blit(4, 2, image);
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("K.......",
                                                "KK......",
                                                "....K...",
                                                "....KK..",
                                                "....KKK.",
                                                "........"));
    // clang-format on
}

TEST(DevicePainter, PaintsWithTheDeviceOriginAndClip)
{
    Surface surface;
    MakeWhiteSurface(surface, 6, 4);
    // Origin and clip are both in surface coordinates here, so painter position (0, 0) is the
    // clip's top left corner and the 10 x 10 fill shrinks to 2 x 2.
    HDC dc = CreateDeviceContext(&surface, POINT{2, 1}, MakeRect(2, 1, 4, 3));
    std::optional<Painter> painter = DevicePainter(dc);
    // Stops the test here if there is no painter, because the lines below use it without asking
    // again.
    ASSERT_TRUE(painter.has_value());
    painter->FillRect(0, 0, 10, 10, K);
    painter->SetPixel(0, 0, StaticColour::Red);
    DestroyDeviceContext(dc);
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("......",
                                                "..RK..",
                                                "..KK..",
                                                "......"));
    // clang-format on
    EXPECT_FALSE(DevicePainter(dc).has_value());
}

} // namespace
