/*
 * Checks how window pixels reach the display: which surface a window draws into, how overlapping
 * windows are composited and when a picture is presented. SetUp swaps in a backend that draws
 * nothing and writes its calls to displayLog. A window owned by a fullscreen one is laid over its
 * owner's picture, while one owned by an ordinary window gets a display window of its own. Tests
 * fill windows with black (0) or white (255), pump where painting or presenting is due, and
 * compare single pixels or the log.
 */
#include "platform/user/display_driver.h"
#include "platform/user/input.h"
#include "window_test_support.h"

#include <map>

namespace {

// Writes down what the window manager tells the display.
struct DisplayLog {
    // The vectors keep order and repeats, for counting calls; the maps keep only the latest state
    // of each window.
    std::vector<HWND> opened;
    std::vector<HWND> closed;
    std::map<HWND, bool> visible;
    std::vector<HWND> presented;
    std::vector<BYTE> lastPresentedCorner; // pixel (0, 0) of each present
    std::map<HWND, SurfaceWindowInfo> info;
};

// Lives outside the backend because SetDisplayBackend takes the backend over, leaving the tests no
// pointer to it.
DisplayLog displayLog;

class RecordingDisplay final : public DisplayBackend {
public:
    POINT ScreenSize() override { return POINT{startScreenWidth, startScreenHeight}; }
    void OpenSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        displayLog.opened.push_back(info.window);
        displayLog.info[info.window] = info;
    }
    void UpdateSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        // Opening and updating write the same entry, so `info` holds whatever was reported last.
        displayLog.info[info.window] = info;
    }
    void ShowSurfaceWindow(HWND window, bool visible) override
    {
        displayLog.visible[window] = visible;
    }
    void CloseSurfaceWindow(HWND window) override { displayLog.closed.push_back(window); }
    void Present(HWND window, const Surface& pixels, const SystemPalette&) override
    {
        displayLog.presented.push_back(window);
        // A surface without pixels is logged as 0, which keeps this list in step with `presented`.
        displayLog.lastPresentedCorner.push_back(pixels.pixels.empty() ? 0 : pixels.pixels[0]);
    }
    // Returns at once, so a wait for events cannot hold up a test.
    void WaitForEvents(std::optional<DWORD>) override {}
};

class SurfacesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Cleared after the base set-up and just before the backend goes in, so the log holds this
        // test's calls only.
        displayLog = DisplayLog{};
        SetDisplayBackend(std::make_unique<RecordingDisplay>());
    }
};

void Fill(HWND window, DWORD rop)
{
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height to
    // fill. Frame and caption are left alone.
    PatBlt(dc, 0, 0, client.right, client.bottom, rop);
    ReleaseDC(window, dc);
}

TEST_F(SurfacesTest, OverlayKeepsItsOwnersPixels)
{
    HWND saver = MakeFullscreen();
    Pump();
    Fill(saver, BLACKNESS);
    HWND prompt = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100, saver);
    Pump();
    // Emptied here so that the last check sees only paint messages that came after the prompt was
    // up.
    testLog.messages.clear();

    Surface screen;
    CompositeScreen(screen);
    // The prompt covers x 100 to 299 and y 100 to 199, so (150, 150) lies in it and (50, 50) shows
    // the saver.
    EXPECT_EQ(screen.Row(150)[150], 255) << "the prompt's white client area shows";
    EXPECT_EQ(screen.Row(50)[50], 0);
    EXPECT_EQ(TopLevelSurface(saver)->Row(150)[150], 0) << "the saver's own pixels stay";
    EXPECT_EQ(std::count(displayLog.opened.begin(), displayLog.opened.end(), prompt), 0)
        << "no display window of its own";

    // The saver draws on while the prompt is up; the prompt stays over it.
    HDC dc = GetDC(saver);
    PatBlt(dc, 0, 0, 640, 480, WHITENESS);
    // A black square from 140 to 159 on white. Once the prompt is gone, black at (150, 150) and
    // white at (200, 180) can only be what the saver drew while it was covered.
    PatBlt(dc, 140, 140, 20, 20, BLACKNESS);
    ReleaseDC(saver, dc);
    Fill(prompt, BLACKNESS);
    CompositeScreen(screen);
    EXPECT_EQ(screen.Row(180)[200], 0) << "the prompt, not the saver's white";

    DestroyWindow(prompt);
    Pump();
    CompositeScreen(screen);
    EXPECT_EQ(screen.Row(150)[150], 0) << "the saver's own picture under it";
    EXPECT_EQ(screen.Row(180)[200], 255);
    // Uncovering needs no WM_PAINT because the owner's surface still holds its full picture.
    EXPECT_TRUE(Only(saver, {WM_PAINT, WM_ERASEBKGND}).empty()) << "no repaint of the owner";
}

// Two windows, one over the other and over the bare screen; a part of the
// screen composited anew matches the whole screen's composite there and
// leaves the rest as it was.
TEST_F(SurfacesTest, APartOfTheScreenCompositesAsTheWholeDoes)
{
    HWND lower = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND upper = MakeWindow(WS_POPUP | WS_VISIBLE, 250, 150, 100, 100);
    Pump();
    Fill(lower, WHITENESS);
    Fill(upper, BLACKNESS);
    Surface whole;
    CompositeScreen(whole);

    Surface part;
    part.Resize(640, 480);
    // 7 marks untouched pixels, being neither the black nor the white that the composite holds at
    // the points checked below.
    std::fill(part.pixels.begin(), part.pixels.end(), BYTE{7});
    // Chosen to take in all three cases: the lower window up to x 299, the upper one from (250,
    // 150) to (349, 249), and bare screen beyond them.
    const RECT area{240, 140, 400, 300};
    CompositeScreenPart(part, area);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Right and bottom are exclusive, so column 400 and row 300 already have to be
            // untouched.
            bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            ASSERT_EQ(part.Row(y)[x], inside ? whole.Row(y)[x] : 7) << x << ", " << y;
        }
    }
    EXPECT_EQ(part.Row(145)[245], 255) << "the lower window";
    EXPECT_EQ(part.Row(160)[260], 0) << "the upper window over it";
    EXPECT_EQ(part.Row(290)[390], 0) << "the bare screen";
    CompositeScreenPart(part, RECT{600, 400, 900, 900}); // clipped to the screen
    EXPECT_EQ(part.Row(479)[639], 0);
    // Row 399 is the last one above the part, so it keeps its mark while the corner at (639, 479)
    // is redrawn.
    EXPECT_EQ(part.Row(399)[639], 7);
}

TEST_F(SurfacesTest, WindowsOwnedByOrdinaryWindowsHaveSurfaceWindowsOfTheirOwn)
{
    HWND dialog = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200);
    SetWindowText(dialog, "Setup");
    HWND box = MakeWindow(WS_POPUP | WS_VISIBLE, 50, 50, 100, 60, dialog);
    EXPECT_EQ(displayLog.opened, (std::vector<HWND>{dialog, box}));
    EXPECT_EQ(displayLog.info[box].owner, dialog);
    // Left 10 plus width 300: the reported rectangle is in screen coordinates.
    EXPECT_EQ(displayLog.info[dialog].rect.right, 310);
    EXPECT_FALSE(displayLog.info[dialog].fullscreen);
    EXPECT_TRUE(displayLog.visible[box]);
    ShowWindow(box, SW_HIDE);
    EXPECT_FALSE(displayLog.visible[box]);
    DestroyWindow(dialog);
    // Destroying the dialog takes the box with it, and the owned window's display window closes
    // first.
    EXPECT_EQ(displayLog.closed, (std::vector<HWND>{box, dialog}));

    HWND saver = MakeFullscreen();
    EXPECT_TRUE(displayLog.info[saver].fullscreen);
    EXPECT_TRUE(displayLog.info[saver].topmost);
}

TEST_F(SurfacesTest, NothingIsPresentedWhenNothingChanged)
{
    HWND saver = MakeFullscreen();
    Pump();
    // The baseline for the counts below: each change must add exactly one present, and a pump
    // without a change none.
    std::size_t afterPaint = displayLog.presented.size();
    EXPECT_GE(afterPaint, 1u);
    Pump();
    Pump();
    EXPECT_EQ(displayLog.presented.size(), afterPaint);

    Fill(saver, BLACKNESS);
    Pump();
    EXPECT_EQ(displayLog.presented.size(), afterPaint + 1) << "pixels changed";
    TheSystemPalette().version += 1;
    Pump();
    EXPECT_EQ(displayLog.presented.size(), afterPaint + 2) << "the palette changed";
    Pump();
    EXPECT_EQ(displayLog.presented.size(), afterPaint + 2);

    // With an overlay, the owner is presented with the overlay laid over it.
    MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, saver);
    Pump();
    EXPECT_EQ(displayLog.presented.back(), saver);
    EXPECT_EQ(displayLog.lastPresentedCorner.back(), 255) << "the overlay's white";
}

TEST_F(SurfacesTest, ChildrenDrawIntoTheTopLevelSurfaceClippedByTheirAncestors)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND middle = MakeWindow(WS_CHILD | WS_BORDER | WS_VISIBLE, 10, 0, 50, 50, parent);
    // The middle window's client area is 48 wide and spans x 11 to 58. The child would reach from
    // 41 to 70, so its black has to stop after 58.
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 30, 10, 30, 5, middle);
    Pump();
    Fill(child, BLACKNESS);
    const Surface* surface = TopLevelSurface(parent);
    // The middle window's client area starts at (11, 1): the child's (0, 0) is at (41, 11).
    EXPECT_EQ(surface->Row(11)[41], 0);
    EXPECT_EQ(surface->Row(11)[58], 0);
    EXPECT_EQ(surface->Row(11)[40], 255);
    EXPECT_EQ(surface->Row(11)[60], 255) << "clipped at the middle window's client area";
    // Only the top-level window has a surface; the child's drawing lands in its parent's at an
    // offset.
    EXPECT_EQ(TopLevelSurface(child), nullptr);

    ShowWindow(child, SW_HIDE);
    Pump();
    EXPECT_EQ(surface->Row(11)[41], 255) << "uncovered, the middle window repainted";
    Fill(child, BLACKNESS);
    EXPECT_EQ(surface->Row(11)[41], 255) << "a hidden child draws nothing";
}

TEST_F(SurfacesTest, DesktopDeviceAnswersCapsButHasNoPixels)
{
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
    EXPECT_EQ(DeviceSurface(dc), nullptr);
    EXPECT_EQ(ReleaseDC(desktop, dc), 1);
    // The first release gives the device back; a second one for the same handle is refused with 0.
    EXPECT_EQ(ReleaseDC(desktop, dc), 0);
}

TEST_F(SurfacesTest, FrameIsDrawnAroundTheClientArea)
{
    HWND window = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 60);
    Pump();
    const Surface* surface = TopLevelSurface(window);
    BYTE border = surface->Row(0)[50];
    BYTE caption = surface->Row(10)[90]; // beside the centred title's ink
    BYTE client = surface->Row(40)[50];
    EXPECT_EQ(client, 255);
    EXPECT_NE(caption, client);
    EXPECT_NE(border, client);
    InputDeactivateApp();
    // No Pump comes between, so the caption has to be redrawn within the deactivating call itself.
    EXPECT_NE(surface->Row(10)[90], caption) << "the inactive caption looks different";
}

} // namespace
