/*
 * Tests how dialog text is measured, wrapped, aligned and drawn. Letter sizes depend on the font,
 * so most expectations are built from Width, TextLineHeight and TextAscent instead of fixed pixel
 * counts. Drawing is checked by painting black text on a white surface and looking for black
 * pixels. The font is shared by all these calls, so a test that switches it affects later ones
 * until the fixture switches it back.
 */
#include "platform/gdi/text.h"

#include "tests/platform/gdi/paint_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Counts each character as it stands, ampersands included, which gives the tests a plain width to
// hold MeasureText against. The text must not be null.
int Width(const char* text)
{
    return TextWidth(text, std::strlen(text));
}

// The columns and rows that hold black pixels, as a rectangle.
RECT InkBounds(const Surface& surface)
{
    // Starts inside out, so the first black pixel sets all four sides: one at (3, 4) gives (3, 4,
    // 4, 5), with right and bottom exclusive. Without black pixels, left stays at the width and
    // right at 0.
    RECT bounds = MakeRect(surface.width, surface.height, 0, 0);
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if (surface.Row(y)[x] == StaticColour::Black) {
                bounds = MakeRect(std::min<int>(bounds.left, x), std::min<int>(bounds.top, y),
                                  std::max<int>(bounds.right, x + 1),
                                  std::max<int>(bounds.bottom, y + 1));
            }
        }
    }
    return bounds;
}

class DialogTextTest : public ::testing::Test {
protected:
    // Null brings the usual font back. Doing it here covers a test that stops early after choosing
    // another font.
    void TearDown() override { UseTextFontFile(nullptr); }
};

TEST_F(DialogTextTest, DialogFontHasTheTemplatesSize)
{
    TextBaseUnits base = GetTextBaseUnits();
    // 8 points at 96 dpi: a line of about 13 pixels, letters 6 or 7 wide.
    EXPECT_GE(base.y, 12);
    EXPECT_LE(base.y, 14);
    EXPECT_GE(base.x, 5);
    EXPECT_LE(base.x, 8);
    EXPECT_EQ(base.y, TextLineHeight());
    // The baseline lies in the lower half of the line but above its end, which leaves room for
    // descenders and the mnemonic's underline.
    EXPECT_GT(TextAscent(), TextLineHeight() / 2);
    EXPECT_LT(TextAscent(), TextLineHeight());
}

TEST_F(DialogTextTest, MnemonicIsTheLetterAfterTheFirstSingleAmpersand)
{
    struct Case {
        const char* text;
        char mnemonic;
    };
    // Ampersands are read in pairs from the left. In "a&&&b" the first two stand for a literal one
    // and the third marks b, in "&&x&y" the mark falls on y, and a trailing one has no letter to
    // mark. The result is in upper case.
    const Case cases[] = {
        {"&Help", 'H'},
        {"&Set Password...", 'S'},
        {"Re&type", 'T'},
        {"Fish && Chips", 0},
        {"a&&&b", 'B'},
        {"&&x&y", 'Y'},
        {"no mnemonic", 0},
        {"trailing&", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MnemonicOf(c.text), c.mnemonic) << (c.text != nullptr ? c.text : "(null)");
    }
}

TEST_F(DialogTextTest, PrefixAmpersandsTakeNoRoomUnlessTurnedOff)
{
    EXPECT_EQ(MeasureText("&Help", 0).width, Width("Help"));
    // The doubled ampersand is shown once, so it takes the room of one.
    EXPECT_EQ(MeasureText("a&&b", 0).width, Width("a&b"));
    EXPECT_EQ(MeasureText("&Help", TEXT_NOPREFIX).width, Width("&Help"));
    EXPECT_GT(Width("Wide"), Width("ii"));
}

TEST_F(DialogTextTest, LineFeedsStartNewLines)
{
    TextExtent extent = MeasureText("Incorrect password;\n\nCheck it", 0);
    // The empty line in the middle counts as a full line, and the width is that of the widest
    // line.
    EXPECT_EQ(extent.height, 3 * TextLineHeight());
    EXPECT_EQ(extent.width, Width("Incorrect password;"));
    EXPECT_EQ(MeasureText("one\r\n", 0).width, Width("one")); // the '\r' takes no room
    // Empty text is still one line high.
    EXPECT_EQ(MeasureText("", 0).height, TextLineHeight());
}

TEST_F(DialogTextTest, WordWrapBreaksBetweenWordsWithinTheWidth)
{
    const char* text = "The screen saver you are using is password protected.";
    // Taken from the text's own words, so the breaks fall in the same places whatever the letter
    // widths are.
    int maxWidth = Width("The screen saver you");
    TextExtent extent = MeasureText(text, TEXT_WORDWRAP, maxWidth);
    EXPECT_LE(extent.width, maxWidth);
    EXPECT_EQ(extent.height, 3 * TextLineHeight()); // "... you" / "are using is" / "password ..."
    // Without wrapping the same text is one long line.
    EXPECT_EQ(MeasureText(text, 0).height, TextLineHeight());
    EXPECT_EQ(MeasureText(text, TEXT_WORDWRAP, 10000).height, TextLineHeight());
}

TEST_F(DialogTextTest, AWordWiderThanTheLineIsBrokenBetweenLetters)
{
    // Eight letters at about three to a line need three lines.
    int maxWidth = Width("abc");
    TextExtent extent = MeasureText("abcdefgh", TEXT_WORDWRAP, maxWidth);
    EXPECT_LE(extent.width, maxWidth);
    EXPECT_EQ(extent.height, 3 * TextLineHeight());
    // Even a width below one letter puts one letter on each line.
    EXPECT_EQ(MeasureText("ab", TEXT_WORDWRAP, 1).height, 2 * TextLineHeight());
}

TEST_F(DialogTextTest, AlignmentPlacesTheInkLeftCentreOrRight)
{
    const int width = 120;
    struct Case {
        UINT flags;
        int expectedLeft;
    };
    int textWidth = Width("OK");
    // The rectangle runs from 10 to 130. For a text 16 pixels wide the expected left edges would
    // be 10, 62 and 114.
    const Case cases[] = {
        {TEXT_LEFT, 10},
        {TEXT_CENTRE, 10 + (width - textWidth) / 2},
        {TEXT_RIGHT, 10 + width - textWidth},
    };
    for (const Case& c : cases) {
        Surface surface;
        MakeWhiteSurface(surface, 140, 20);
        Painter painter(surface);
        PaintText(painter, MakeRect(10, 2, 10 + width, 18), "OK", c.flags, StaticColour::Black);
        RECT ink = InkBounds(surface);
        // Ink may start a little to the side of the letter's cell, hence the tolerance.
        EXPECT_NEAR(ink.left, c.expectedLeft, 2) << c.flags;
        EXPECT_LE(ink.right, c.expectedLeft + textWidth + 1) << c.flags;
        EXPECT_GE(ink.top, 2);
        EXPECT_LE(ink.bottom, 2 + TextLineHeight());
    }
}

TEST_F(DialogTextTest, MnemonicLetterIsUnderlinedBelowTheBaseline)
{
    Surface plain;
    Surface marked;
    MakeWhiteSurface(plain, 40, 20);
    MakeWhiteSurface(marked, 40, 20);
    Painter plainPainter(plain);
    Painter markedPainter(marked);
    PaintText(plainPainter, MakeRect(0, 0, 40, 20), "Hi", 0, StaticColour::Black);
    PaintText(markedPainter, MakeRect(0, 0, 40, 20), "&Hi", 0, StaticColour::Black);
    // The rectangle starts at row 0, so this is the row just below the baseline. Neither letter of
    // "Hi" reaches down there, which leaves the underline as the only possible ink.
    int underline = TextAscent() + 1;
    RECT row = MakeRect(0, underline, 40, underline + 1);
    EXPECT_EQ(CountPixels(plain, row, StaticColour::Black), 0);
    // The underline spans the full cell of the H and nothing of the i.
    EXPECT_EQ(CountPixels(marked, row, StaticColour::Black), Width("H"));
}

// Paints at the same place on a surface of the same size each time, so two results differ only if
// the glyphs do.
SurfacePixels PictureOf(const char* text)
{
    Surface surface;
    MakeWhiteSurface(surface, 40, 20);
    Painter painter(surface);
    PaintText(painter, MakeRect(0, 0, 40, 20), text, 0, StaticColour::Black);
    return surface.pixels;
}

TEST_F(DialogTextTest, CharactersOfTheCodePagesUpperHalfHaveTheirOwnGlyphs)
{
    // 0x81 is a hole in the code page: the font's mark for a missing glyph.
    const SurfacePixels missing = PictureOf("\x81");
    // The euro sign and a curly quote of the 0x80 row, and an accented letter.
    for (const char* text : {"\x80", "\x93", "\xE9"}) {
        const SurfacePixels picture = PictureOf(text);
        // A blank picture would also differ from the missing mark, so some ink is required as
        // well.
        EXPECT_GT(std::count(picture.begin(), picture.end(), StaticColour::Black), 3) << text;
        EXPECT_NE(picture, missing) << text;
    }
}

TEST_F(DialogTextTest, TextStaysInsideItsRectangle)
{
    Surface surface;
    MakeWhiteSurface(surface, 60, 30);
    Painter painter(surface);
    // The rectangle is 20 by 7 pixels, less than one line high, so the first line has to be cut
    // and the second falls wholly below it.
    PaintText(painter, MakeRect(5, 5, 25, 12), "Wide text\nand more", 0, StaticColour::Black);
    RECT ink = InkBounds(surface);
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 25);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 12);
}

TEST_F(DialogTextTest, WithoutAFontTextIsMeasuredInFixedCellsAndNotDrawn)
{
    UseTextFontFile("/nonexistent/font.ttf");
    // Without a font each character is a cell of 6 by 13 pixels, so "abc" over "de" measures 3 * 6
    // = 18 by 2 * 13 = 26.
    EXPECT_EQ(GetTextBaseUnits().x, 6);
    EXPECT_EQ(GetTextBaseUnits().y, 13);
    EXPECT_EQ(MeasureText("abc\nde", 0).width, 18);
    EXPECT_EQ(MeasureText("abc\nde", 0).height, 26);
    Surface surface;
    MakeWhiteSurface(surface, 40, 20);
    Painter painter(surface);
    PaintText(painter, MakeRect(0, 0, 40, 20), "&abc", 0, StaticColour::Black);
    // All 40 * 20 pixels are still white: the text is measured but leaves no mark.
    EXPECT_EQ(CountPixels(surface, MakeRect(0, 0, 40, 20), StaticColour::White), 800);
    UseTextFontFile(nullptr); // the real font is back
    // The same painter draws again, so a failed font load does not outlast the switch back.
    PaintText(painter, MakeRect(0, 0, 40, 20), "&abc", 0, StaticColour::Black);
    EXPECT_GT(CountPixels(surface, MakeRect(0, 0, 40, 20), StaticColour::Black), 10);
}

} // namespace
