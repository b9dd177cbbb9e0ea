/*
 * Checks how window frames are painted by reading single pixels from a top-level window's surface.
 * A test makes a window, activates it where the colour depends on that, and pumps so that painting
 * is done before At looks. Positions are worked out from the system metrics, so they follow the
 * frame and caption sizes. The last test checks that hit-testing agrees with the layout.
 */
#include "platform/user/frame.h"

#include "platform/gdi/chrome.h"
#include "tests/platform/gdi/paint_test_support.h"
#include "tests/platform/user/window_test_support.h"

namespace {

class WindowFrameTest : public WindowTest {
protected:
    // x and y count from the window's outer corner, frame included, and not from its client area.
    // The result is a palette index.
    static BYTE At(HWND window, int x, int y) { return TopLevelSurface(window)->Row(y)[x]; }

    static int Frame() { return GetSystemMetrics(SM_CXDLGFRAME); }
    static int Caption() { return GetSystemMetrics(SM_CYCAPTION); }
};

TEST_F(WindowFrameTest, ActiveDialogFrameHasABlueBandAndABlueCaptionWithItsTitle)
{
    HWND window = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50, 200, 120, 0,
                             WS_EX_DLGMODALFRAME);
    SetActiveWindow(window);
    Pump();
    const int frame = Frame();
    // Row 60 is well below the caption, so these three pixels cross the left frame alone: black
    // outside, the coloured band, black inside.
    EXPECT_EQ(At(window, 0, 60), StaticColour::Black);
    EXPECT_EQ(At(window, 1, 60), StaticColour::Blue);
    EXPECT_EQ(At(window, frame - 1, 60), StaticColour::Black);
    // The window is 200 wide, so the right frame starts at column 200 - frame; this pixel lies
    // just inside it, away from the title and the system-menu box.
    EXPECT_EQ(At(window, 199 - frame - 1, frame + 2), StaticColour::Blue);
    EXPECT_EQ(At(window, frame + 1, frame + 1), ChromeColour::Face); // the system-menu box
    EXPECT_EQ(At(window, 100, frame + Caption() - 1), StaticColour::Black);
    // Starts one caption height in, past the system-menu box, and stops above the black line. The
    // count is a loose minimum because it depends on the letter shapes.
    RECT caption = MakeRect(frame + Caption(), frame, 200 - frame, frame + Caption() - 1);
    EXPECT_GT(CountPixels(*TopLevelSurface(window), caption, StaticColour::White), 20); // "title"
}

TEST_F(WindowFrameTest, CaptionTurnsGreyWhenAnotherWindowIsActivated)
{
    HWND window = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50, 200, 120, 0,
                             WS_EX_DLGMODALFRAME);
    HWND other = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 300, 100, 60);
    SetActiveWindow(window);
    Pump();
    // The first pump painted the window as active, so the grey found below must come from a
    // repaint caused by this change.
    SetActiveWindow(other);
    Pump();
    const int frame = Frame();
    EXPECT_EQ(At(window, 199 - frame - 1, frame + 2), ChromeColour::InactiveCaption);
    EXPECT_EQ(At(window, 1, 60), ChromeColour::InactiveCaption);
    EXPECT_EQ(At(other, 90, 5), StaticColour::Blue);
}

TEST_F(WindowFrameTest, PlainBorderIsOneBlackLineWithoutCaption)
{
    HWND window = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 60, 40);
    Pump();
    EXPECT_EQ(At(window, 0, 20), StaticColour::Black);
    EXPECT_EQ(At(window, 59, 20), StaticColour::Black);
    EXPECT_EQ(At(window, 30, 1), StaticColour::White); // the class brush, no caption
    // Without WS_SYSMENU there is no box, which is told by a rectangle of no width.
    RECT empty = SystemMenuBoxOf(window);
    EXPECT_EQ(empty.right - empty.left, 0);
}

TEST_F(WindowFrameTest, SystemMenuBoxAnswersTheHitTest)
{
    HWND window = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50, 200, 120, 0,
                             WS_EX_DLGMODALFRAME);
    RECT box = SystemMenuBoxOf(window);
    EXPECT_EQ(box.left, Frame());
    // One less than the caption height, as the caption's last row is the black line.
    EXPECT_EQ(box.bottom - box.top, Caption() - 1);
    // WM_NCHITTEST takes screen coordinates, so the window's position of 50, 50 is added to points
    // counted from its corner.
    auto hit = [window](int x, int y) {
        return SendMessage(window, WM_NCHITTEST, 0,
                           MAKELPARAM(static_cast<WORD>(50 + x), static_cast<WORD>(50 + y)));
    };
    EXPECT_EQ(hit(box.left + 2, box.top + 2), HTSYSMENU);
    EXPECT_EQ(hit(box.right + 5, box.top + 2), HTCAPTION);
    EXPECT_EQ(hit(100, 80), HTCLIENT);
}

} // namespace
