/*
 * Checks the dialog pieces by painting them on a small white surface and looking at chosen pixels.
 * A test calls Start to size and whiten the surface, draws through a Painter on it, and then reads
 * single pixels with At, counts a colour in an area, or compares the whole picture as text. Text
 * is tested by counts with a margin, so the exact shape of the letters does not matter. Several
 * tests draw a second state over the first, which also shows that a piece repaints what it covers.
 */
#include "platform/gdi/chrome.h"

#include "platform/gdi/text.h"
#include "tests/platform/gdi/paint_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

constexpr BYTE K = StaticColour::Black;
constexpr BYTE White = StaticColour::White;
constexpr BYTE Grey = StaticColour::LightGrey;
constexpr BYTE Shade = StaticColour::DarkGrey;

class ChromeTest : public ::testing::Test {
protected:
    // Must run before a Painter is made, as the surface has no size until then. Calling it again
    // wipes the picture.
    void Start(int width, int height) { MakeWhiteSurface(surface, width, height); }
    // Takes x first, while the surface is addressed by row. There is no range check.
    BYTE At(int x, int y) const { return surface.Row(y)[x]; }
    Surface surface;
};

TEST_F(ChromeTest, RaisedBevelIsLightAboveLeftAndSunkenTheOtherWay)
{
    Start(10, 5);
    Painter painter(surface);
    // White is the light side of a bevel and would vanish on the white surface, so the face is
    // made grey first.
    painter.FillRect(MakeRect(0, 0, 10, 5), Grey);
    // The lower right colour owns both shared corners: in the picture the top right and bottom
    // left pixels are dark when raised and light when sunken.
    DrawBevel(painter, MakeRect(0, 0, 5, 5), BevelKind::Raised, 1);
    DrawBevel(painter, MakeRect(5, 0, 10, 5), BevelKind::Sunken, 1);
    // clang-format off
    EXPECT_THAT(PictureOf(surface), ElementsAre("....ddddd.",
                                                ".gggddggg.",
                                                ".gggddggg.",
                                                ".gggddggg.",
                                                "ddddd....."));
    // clang-format on
}

TEST_F(ChromeTest, PushButtonHasAFrameWithOpenCornersAndABevelledFace)
{
    Start(40, 24);
    Painter painter(surface);
    // An empty caption keeps letters off the pixels tested below, the centre among them.
    DrawPushButton(painter, MakeRect(0, 0, 40, 24), "", ButtonLook{});
    EXPECT_EQ(At(0, 0), White); // the corners stay background
    EXPECT_EQ(At(39, 23), White);
    EXPECT_EQ(At(1, 0), K);
    EXPECT_EQ(At(0, 1), K);
    EXPECT_EQ(At(1, 1), White);   // light above and left
    EXPECT_EQ(At(38, 22), Shade); // shade below and right
    EXPECT_EQ(At(20, 12), Grey);
}

TEST_F(ChromeTest, DefaultButtonHasAThickerFrameAndPressedButtonIsShadedAboveLeft)
{
    Start(40, 24);
    Painter painter(surface);
    DrawPushButton(painter, MakeRect(0, 0, 40, 24), "", ButtonLook{.isDefault = true});
    // The same pixel is light in a plain button; here the second ring of the frame takes it and
    // the bevel moves in to (2, 2).
    EXPECT_EQ(At(1, 1), K);
    EXPECT_EQ(At(2, 2), White);
    DrawPushButton(painter, MakeRect(0, 0, 40, 24), "", ButtonLook{.pressed = true});
    EXPECT_EQ(At(1, 1), Shade);
    EXPECT_EQ(At(38, 22), Grey); // no shade below while held down
}

TEST_F(ChromeTest, ButtonTextIsCentredBlackOrGreyWhenDisabled)
{
    Start(60, 24);
    Painter painter(surface);
    // Centred on (30, 12), the middle of the button, so a text pushed to one side would leave too
    // few pixels inside.
    RECT middle = MakeRect(20, 6, 40, 18);
    DrawPushButton(painter, MakeRect(0, 0, 60, 24), "OK", ButtonLook{});
    EXPECT_GT(CountPixels(surface, middle, K), 10);
    DrawPushButton(painter, MakeRect(0, 0, 60, 24), "OK", ButtonLook{.disabled = true});
    // Zero black pixels also means that the face has covered the letters of the first drawing.
    EXPECT_EQ(CountPixels(surface, middle, K), 0);
    EXPECT_GT(CountPixels(surface, middle, Shade), 10);
}

TEST_F(ChromeTest, FocusedButtonShowsDotsAroundItsText)
{
    Start(60, 24);
    Painter painter(surface);
    DrawPushButton(painter, MakeRect(0, 0, 60, 24), "OK", ButtonLook{});
    // The count without focus is the baseline, so shaded pixels common to both states cancel out.
    int withoutFocus = CountPixels(surface, MakeRect(3, 3, 57, 21), Shade);
    DrawPushButton(painter, MakeRect(0, 0, 60, 24), "OK", ButtonLook{.focused = true});
    EXPECT_GT(CountPixels(surface, MakeRect(3, 3, 57, 21), Shade), withoutFocus + 8);
}

TEST_F(ChromeTest, CheckBoxShowsItsMarkOnlyWhenChecked)
{
    Start(13, 13);
    Painter painter(surface);
    // Leaves out the black outline of the 13 x 13 square, so that black in here can only be the
    // mark.
    RECT inside = MakeRect(1, 1, 12, 12);
    DrawCheckBoxSquare(painter, 0, 0, false, false, false);
    EXPECT_EQ(At(0, 0), K);
    EXPECT_EQ(CountPixels(surface, inside, K), 0);
    DrawCheckBoxSquare(painter, 0, 0, true, false, false);
    // The mark's long stroke rises to the right: its top is at the right.
    EXPECT_EQ(At(9, 3), K);
    EXPECT_EQ(At(3, 3), White);
    EXPECT_EQ(At(5, 9), K);
    // With the last two flags set as well, the mark turns dark grey and the field light grey.
    DrawCheckBoxSquare(painter, 0, 0, true, true, true);
    EXPECT_EQ(At(9, 3), Shade);
    EXPECT_EQ(At(3, 3), Grey);
}

TEST_F(ChromeTest, RadioButtonIsARoundOutlineWithADotWhenChecked)
{
    Start(12, 12);
    Painter painter(surface);
    // A grey background tells the untouched corners apart from the white inside of the circle.
    painter.FillRect(MakeRect(0, 0, 12, 12), Grey);
    DrawRadioButtonCircle(painter, 0, 0, false, false, false);
    EXPECT_EQ(At(0, 0), Grey); // outside the circle the background stays
    EXPECT_EQ(At(5, 0), K);
    EXPECT_EQ(At(5, 5), White);
    DrawRadioButtonCircle(painter, 0, 0, true, false, false);
    EXPECT_EQ(At(5, 5), K);
    // The dot must not fill the circle: a white ring stays between it and the outline.
    EXPECT_EQ(At(2, 5), White);
}

TEST_F(ChromeTest, GroupBoxLineIsBrokenWhereItsTextStands)
{
    Start(120, 40);
    Painter painter(surface);
    DrawGroupBox(painter, MakeRect(0, 0, 120, 40), "Effects", false);
    // The top line runs through the middle of the text's height, not along the top of the
    // rectangle, so the box seems to hang from its caption.
    int lineY = TextLineHeight() / 2;
    int textLeft = GetTextBaseUnits().x;
    EXPECT_EQ(At(0, lineY), K);
    EXPECT_EQ(At(textLeft - 1, lineY), White); // the gap before the text
    EXPECT_EQ(At(119, lineY), K);
    // Row 39 is the last one inside the rectangle, whose bottom edge of 40 is exclusive.
    EXPECT_EQ(At(60, 39), K);
    EXPECT_EQ(At(0, lineY - 1), White); // nothing above the line at the sides
    EXPECT_GT(CountPixels(surface, MakeRect(textLeft, 0, 100, TextLineHeight()), K), 20);
}

TEST_F(ChromeTest, ScrollArrowsPointTheirWay)
{
    // A left arrow has its tip at the left and its broad base at the right.
    auto tallestColumn = [this](ArrowDirection direction) {
        Start(17, 17);
        Painter painter(surface);
        DrawScrollArrow(painter, MakeRect(0, 0, 17, 17), direction, false, false);
        int best = -1;
        int bestCount = 0;
        // Skips two pixels on each side so that the button's own frame is not taken for the arrow.
        for (int x = 2; x < 15; ++x) {
            int count = CountPixels(surface, MakeRect(x, 2, x + 1, 15), K);
            // With equal counts the leftmost column is kept.
            if (count > bestCount) {
                best = x;
                bestCount = count;
            }
        }
        return best;
    };
    int left = tallestColumn(ArrowDirection::Left);
    int right = tallestColumn(ArrowDirection::Right);
    // Column 8 is the middle of the 17, so the base of a left arrow must lie in the right half and
    // that of a right arrow in the left.
    EXPECT_GT(left, 8);
    EXPECT_LT(right, 8);
}

TEST_F(ChromeTest, ActiveCaptionIsBlueWithWhiteTextAndInactiveIsGrey)
{
    Start(120, 20);
    Painter painter(surface);
    RECT bar = MakeRect(0, 0, 120, 20);
    DrawCaptionBar(painter, bar, "Setup", true, true);
    EXPECT_EQ(At(119, 1), StaticColour::Blue);
    EXPECT_EQ(At(19, 10), K); // the system-menu box's parting line
    // Counting starts right of the parting line, so white in the system-menu box cannot stand in
    // for the title.
    EXPECT_GT(CountPixels(surface, MakeRect(20, 0, 120, 20), White), 20);
    DrawCaptionBar(painter, bar, "Setup", false, false);
    EXPECT_EQ(At(119, 1), Grey);
    EXPECT_EQ(CountPixels(surface, bar, StaticColour::Blue), 0);
    EXPECT_GT(CountPixels(surface, bar, K), 20);
}

TEST_F(ChromeTest, ModalFrameIsBlackOutsideAndInsideAroundItsBand)
{
    Start(20, 20);
    Painter painter(surface);
    DrawModalFrame(painter, MakeRect(0, 0, 20, 20), 4, true);
    // Across the four pixels the left side reads black, blue, blue, black. Column 16 is 20 - 4,
    // the inner black line of the right side.
    EXPECT_EQ(At(0, 10), K);
    EXPECT_EQ(At(1, 10), StaticColour::Blue);
    EXPECT_EQ(At(2, 10), StaticColour::Blue);
    EXPECT_EQ(At(3, 10), K);
    EXPECT_EQ(At(16, 10), K);
    // The frame leaves its inside unpainted.
    EXPECT_EQ(At(10, 10), White);
}

TEST_F(ChromeTest, StockIconsAreDiscsWithTheirMark)
{
    Start(iconSize, iconSize);
    Painter painter(surface);
    DrawStockIcon(painter, 0, 0, StockIcon::Exclamation);
    EXPECT_EQ(At(0, 0), White); // outside the disc
    EXPECT_EQ(At(16, 1), K);    // its rim
    EXPECT_EQ(At(8, 16), StaticColour::Yellow);
    EXPECT_EQ(At(16, 10), K);                    // the bar of the mark
    EXPECT_EQ(At(16, 21), StaticColour::Yellow); // the gap above the dot
    EXPECT_EQ(At(16, 23), K);
    DrawStockIcon(painter, 0, 0, StockIcon::Hand);
    EXPECT_EQ(At(8, 16), StaticColour::Red);
    EXPECT_EQ(At(16, 16), White); // where the cross's bars meet
    // Columns 10 and 21 lie equally far from the centre, so these two pixels check both upper arms
    // of the cross.
    EXPECT_EQ(At(10, 10), White);
    EXPECT_EQ(At(21, 10), White);
}

} // namespace
