// Draws every piece of the chrome, the icons and text on one sheet and
// writes it beside the test binary as chrome_sample.png, to be looked at.
#include "platform/display/encoders/png_writer.h"
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/paint_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

void DrawSampleDialog(Painter& painter)
{
    // The background goes first because everything after it is painted on top.
    painter.FillRect(MakeRect(0, 0, 420, 300), ChromeColour::Window);
    DrawModalFrame(painter, MakeRect(0, 0, 420, 300), 4, true);
    DrawCaptionBar(painter, MakeRect(4, 4, 416, 23), "Nimbrel Setup", true, true);
    // The caption's bottom edge is exclusive, so row 23 is the first one below it.
    painter.HorizontalLine(4, 416, 23, ChromeColour::Frame);

    // Fields left out of a ButtonLook keep their defaults, so each button names just the states it
    // is meant to show.
    DrawPushButton(painter, MakeRect(20, 36, 95, 59), "OK",
                   ButtonLook{.isDefault = true, .focused = true});
    DrawPushButton(painter, MakeRect(110, 36, 185, 59), "Cancel", ButtonLook{});
    DrawPushButton(painter, MakeRect(200, 36, 275, 59), "&Help", ButtonLook{.pressed = true});
    DrawPushButton(painter, MakeRect(290, 36, 400, 59), "&Set Password...",
                   ButtonLook{.disabled = true});

    DrawCheckBoxSquare(painter, 20, 72, true, false, false);
    PaintText(painter, MakeRect(38, 71, 200, 87), "&Password Protected", 0, ChromeColour::Text);
    DrawCheckBoxSquare(painter, 200, 72, false, false, false);
    DrawCheckBoxSquare(painter, 220, 72, true, true, true);
    DrawRadioButtonCircle(painter, 20, 94, true, false, false);
    PaintText(painter, MakeRect(38, 93, 100, 109), "Bugify", 0, ChromeColour::Text);
    DrawRadioButtonCircle(painter, 100, 94, false, false, false);
    PaintText(painter, MakeRect(118, 93, 200, 109), "Striped", 0, ChromeColour::Text);

    DrawGroupBox(painter, MakeRect(10, 114, 200, 200), "Control Settings", false);
    DrawScrollArrow(painter, MakeRect(20, 134, 39, 153), ArrowDirection::Left, false, false);
    // The trough shares column 38 with the left arrow and column 149 with the right one, and it
    // lies beneath the thumb. The order of these calls therefore decides what stays visible there.
    DrawScrollTrough(painter, MakeRect(38, 134, 150, 153));
    DrawScrollThumb(painter, MakeRect(70, 134, 89, 153));
    DrawScrollArrow(painter, MakeRect(149, 134, 168, 153), ArrowDirection::Right, true, false);
    // The doubled ampersand stands for a literal one, unlike the single ones in the button labels,
    // which mark the next letter.
    PaintText(painter, MakeRect(20, 160, 190, 195), "Roughness, Image Duration && more",
              TEXT_WORDWRAP | TEXT_RIGHT, ChromeColour::Text);

    PaintDisabledText(painter, MakeRect(210, 120, 400, 136), "Disabled on white", 0);
    // The new painter counts from the corner of its rectangle: 0, 0 to 190, 25 fills the area from
    // 210, 140 to 400, 165 on the sheet.
    Painter grey = painter.Within(MakeRect(210, 140, 400, 165));
    grey.FillRect(MakeRect(0, 0, 190, 25), ChromeColour::Face);
    PaintDisabledText(grey, MakeRect(4, 5, 190, 25), "Disabled on grey", 0);
    DrawScrollArrow(painter, MakeRect(210, 172, 229, 191), ArrowDirection::Up, false, false);
    DrawScrollArrow(painter, MakeRect(232, 172, 251, 191), ArrowDirection::Down, false, true);

    DrawStockIcon(painter, 220, 200, StockIcon::Exclamation);
    DrawStockIcon(painter, 260, 200, StockIcon::Hand);
    DrawCaptionBar(painter, MakeRect(300, 200, 410, 219), "Inactive", false, true);
    PaintText(painter, MakeRect(10, 210, 210, 296),
              "The screen saver you are using is password protected.  You must type in the "
              "screen saver password to turn off the screen saver.",
              TEXT_WORDWRAP, ChromeColour::Text);
}

TEST(ChromeSample, SheetOfEveryPieceIsWrittenForInspection)
{
    Surface surface;
    // The size has to match the bounds that DrawSampleDialog uses for its frame.
    MakeWhiteSurface(surface, 420, 300);
    Painter painter(surface);
    DrawSampleDialog(painter);
    // Two sample points stand for the drawing: one in the active caption to the right of its
    // title, and one in the grey strip beyond its text, at 185, 22 in that painter's own
    // coordinates.
    EXPECT_EQ(surface.Row(10)[300], StaticColour::Blue);
    EXPECT_EQ(surface.Row(162)[395], ChromeColour::Face);

    // The surface holds palette indexes, and the PNG takes its colours from the system palette.
    // That palette is shared state which other tests change, so it is reset before writing.
    ResetSystemPalette();
    std::filesystem::path sheet =
        std::filesystem::path(NIMBREL_BINARY).parent_path() / "chrome_sample.png";
    EXPECT_TRUE(WritePng(surface, TheSystemPalette(), sheet.string().c_str()));
}

} // namespace
