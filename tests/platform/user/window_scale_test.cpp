// Windows shown enlarged on a monitor of many dots per inch: laid out and
// drawn as they are, shown with each pixel a block, the pointer mapped back.
#include "platform/user/display_driver.h"
#include "platform/user/input.h"
#include "platform/user/monitor.h"
#include "window_test_support.h"

#include <map>

namespace {

std::map<HWND, SurfaceWindowInfo> shownInfo;
std::optional<POINT> lastWarp;
int rightScale = 2;

// Two monitors side by side: the left one at scale 1, the right one at 2
// (or `rightScale`).
class TwoScaleDisplay final : public DisplayBackend {
public:
    POINT ScreenSize() override { return POINT{1280, 480}; }
    std::vector<RECT> Monitors() override
    {
        return {RECT{0, 0, 640, 480}, RECT{640, 0, 1280, 480}};
    }
    int ScaleAt(POINT at) override { return at.x < 640 ? 1 : rightScale; }
    void OpenSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        shownInfo[info.window] = info;
    }
    void UpdateSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        shownInfo[info.window] = info;
    }
    void ShowSurfaceWindow(HWND, bool) override {}
    void CloseSurfaceWindow(HWND) override {}
    void Present(HWND, const Surface&, const SystemPalette&) override {}
    void WaitForEvents(std::optional<DWORD>) override {}
    void WarpCursor(POINT position) override { lastWarp = position; }
};

class WindowScaleTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        shownInfo.clear();
        lastWarp.reset();
        rightScale = 2;
        SetDisplayBackend(std::make_unique<TwoScaleDisplay>());
    }

    // A window whose pixel (x, y) has index (x + 3 * y) % 256 (no frame).
    static HWND MakePatterned(std::int16_t x, std::int16_t y, std::int16_t width,
                              std::int16_t height, HWND owner = 0)
    {
        HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, x, y, width, height, owner);
        Pump();
        Surface& pixels = const_cast<Surface&>(*TopLevelSurface(window));
        for (int row = 0; row < pixels.height; ++row) {
            for (int column = 0; column < pixels.width; ++column)
                pixels.Row(row)[column] = static_cast<BYTE>((column + 3 * row) % 256);
        }
        return window;
    }

    // `shown` holds the window's pixels, each a `scale` x `scale` block from (left, top).
    static void ExpectEnlarged(const Surface& shown, HWND window, int left, int top, int scale)
    {
        const Surface& own = *TopLevelSurface(window);
        int wrong = 0;
        for (int y = 0; y < own.height * scale; ++y) {
            for (int x = 0; x < own.width * scale; ++x)
                wrong += shown.Row(top + y)[left + x] != own.Row(y / scale)[x / scale];
        }
        EXPECT_EQ(wrong, 0);
    }

    static RECT Rect(int left, int top, int right, int bottom)
    {
        return RECT{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                    static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
    }
};

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowScaleTest, AWindowIsShownEnlargedAboutItsCentreAndThePointerIsMappedBack)
{
    HWND window = MakePatterned(800, 200, 100, 60);
    const SurfaceWindowInfo& info = shownInfo[window];
    EXPECT_EQ(info.scale, 2);
    EXPECT_TRUE(Same(info.rect, Rect(800, 200, 900, 260)));
    EXPECT_TRUE(Same(info.shown, Rect(750, 170, 950, 290)));
    EXPECT_EQ(TopLevelSurface(window)->width, 100) << "laid out as at scale 1";
    Surface screen;
    CompositeScreen(screen);
    ExpectEnlarged(screen, window, 750, 170, 2);

    // Each screen pixel of a block stands for the window's pixel.
    struct Case {
        POINT shown;
        POINT expected;
    } cases[] = {{{750, 170}, {800, 200}},
                 {{751, 171}, {800, 200}},
                 {{761, 180}, {805, 205}},
                 {{949, 289}, {899, 259}}};
    for (const Case& c : cases) {
        InputMouseMove(c.shown.x, c.shown.y);
        POINT at{};
        GetCursorPos(&at);
        EXPECT_EQ(at.x, c.expected.x) << c.shown.x;
        EXPECT_EQ(at.y, c.expected.y) << c.shown.y;
    }
    Pump();
    std::vector<LoggedMessage> moves = Logged(window, WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().lParam, MAKELPARAM(99, 59)) << "in the window's own pixels";

    // While the window holds the capture the pointer counts in its pixels
    // beyond it too, as a drag needs; without, a pixel beside it is the screen's.
    SetCapture(window);
    InputMouseMove(1000, 300);
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 925);
    EXPECT_EQ(at.y, 265);
    ReleaseCapture();
    InputMouseMove(1000, 300);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 1000);

    // A warp to a pixel of the window lands in the middle of its block.
    SetCursorPos(805, 205);
    ASSERT_TRUE(lastWarp);
    EXPECT_EQ(lastWarp->x, 761);
    EXPECT_EQ(lastWarp->y, 181);
}

// The monitor under the window's centre decides; a window that would leave
// its monitor when enlarged is kept on it.
TEST_F(WindowScaleTest, AWindowTakesTheScaleOfItsMonitorAndStaysOnIt)
{
    HWND window = MakePatterned(100, 100, 100, 60);
    EXPECT_EQ(shownInfo[window].scale, 1);
    EXPECT_TRUE(Same(shownInfo[window].shown, Rect(100, 100, 200, 160)));
    MoveWindow(window, 1150, 400, 100, 60, FALSE);
    EXPECT_EQ(shownInfo[window].scale, 2);
    EXPECT_TRUE(Same(shownInfo[window].shown, Rect(1080, 360, 1280, 480)));
    InputMouseMove(1080, 360);
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 1150);
    EXPECT_EQ(at.y, 400);
    MoveWindow(window, 300, 100, 100, 60, FALSE);
    EXPECT_EQ(shownInfo[window].scale, 1);
    EXPECT_TRUE(Same(shownInfo[window].shown, Rect(300, 100, 400, 160)));
}

// A monitor whose dots per inch change: its windows show at its new scale
// where they are, the others are left alone.
TEST_F(WindowScaleTest, WhenAMonitorsScaleChangesItsWindowsTakeTheNewOne)
{
    HWND left = MakePatterned(100, 100, 100, 60);
    HWND right = MakePatterned(900, 200, 100, 60);
    EXPECT_EQ(shownInfo[right].scale, 2);
    shownInfo.erase(left);
    rightScale = 3;
    InputScalesChanged();
    EXPECT_EQ(shownInfo[right].scale, 3);
    EXPECT_TRUE(Same(shownInfo[right].shown, Rect(800, 140, 1100, 320)));
    EXPECT_EQ(shownInfo.count(left), 0u) << "a window whose scale stayed is not updated";
    InputMouseMove(803, 143);
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 901);
    EXPECT_EQ(at.y, 201);
}

// The prompt over the saver: the saver's picture stays at the screen's
// pixels, the prompt laid over it enlarged about its centre.
TEST_F(WindowScaleTest, AnOverlayIsEnlargedInItsOwnersPicture)
{
    HWND saver = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 1280, 480, 0, WS_EX_TOPMOST);
    Pump();
    EXPECT_EQ(shownInfo[saver].scale, 1);
    HWND prompt = MakePatterned(910, 210, 100, 60, saver);
    EXPECT_EQ(shownInfo.count(prompt), 0u) << "no display window of its own";
    Surface screen;
    CompositeScreen(screen);
    ExpectEnlarged(screen, prompt, 860, 180, 2);
    EXPECT_EQ(screen.Row(179)[900], TopLevelSurface(saver)->Row(179)[900]);
    InputMouseMove(862, 184);
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 911);
    EXPECT_EQ(at.y, 212);
    InputMouseMove(100, 100);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 100) << "the saver's pixels are the screen's";
}

} // namespace
