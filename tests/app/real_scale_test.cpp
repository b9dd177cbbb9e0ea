// The dialogs and the prompt on an X server of many dots per inch, each test
// on a server of its own: shown with each pixel a whole block, the saver's
// cloud at the screen's pixels. Skipped when Xvfb is missing.
#include "tests/app/real_display_fixture.h"
#include "tests/support/setup_layout.h"
#include "tests/support/prompt_caption.h"

namespace {

struct Crop {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class RealScaleTest : public PrivateServerTest {
protected:
    void StartServer(const std::string& screen)
    {
        PrivateServerTest::StartServer(screen);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(XdoTool("mousemove 0 0"));
    }

    static void SetXftDpi(int dpi)
    {
        ASSERT_TRUE(XCommand("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge"));
    }

    // The setup dialog as it opens: its window's rectangle, and its pixels
    // once painted (the caption blue in its top-left corner, and the same
    // in two shots).
    std::unique_ptr<ChildProcess> OpenSetup(XRect& rect,
                                            std::map<std::string, std::string> extra = {})
    {
        std::unique_ptr<ChildProcess> setup = Start("/c", std::move(extra));
        rect = XWindowRect(FindXWindow(setupTitle));
        return setup;
    }

    std::optional<Crop> PaintedWindow(const XRect& rect)
    {
        std::optional<Crop> last;
        bool settled = WaitToSee(
            [&rect, &last](const Screenshot& shot) {
                if (rect.right > shot.width || rect.bottom > shot.height || rect.right <= rect.left)
                    return false;
                Crop crop{rect.right - rect.left, rect.bottom - rect.top, {}};
                for (int y = rect.top; y < rect.bottom; ++y) {
                    for (int x = rect.left; x < rect.right; ++x)
                        crop.pixels.push_back(shot.At(x, y));
                }
                bool painted = crop.At(crop.width / 4, 8) == 0x0000FFu;
                bool same = painted && last && last->pixels == crop.pixels;
                last = std::move(crop);
                return same;
            },
            15s);
        return settled ? last : std::nullopt;
    }
};

int Width(const XRect& rect)
{
    return rect.right - rect.left;
}
int Height(const XRect& rect)
{
    return rect.bottom - rect.top;
}

TEST_F(RealScaleTest, AtXftDpi192TheSetupDialogIsTheScaleOneDialogEnlargedByTwo)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1280x800x24"));
    if (IsSkipped())
        return;
    XRect small{};
    std::unique_ptr<ChildProcess> setup = OpenSetup(small);
    ASSERT_EQ(Width(small), 510) << setup->Output();
    ASSERT_EQ(Height(small), 245);
    std::optional<Crop> one = PaintedWindow(small);
    Terminate(*setup);
    ASSERT_TRUE(one) << "the dialog at scale 1 was never painted";

    SetXftDpi(192);
    XRect large{};
    setup = OpenSetup(large);
    ASSERT_EQ(Width(large), 1020) << setup->Output();
    ASSERT_EQ(Height(large), 490);
    std::optional<Crop> two = PaintedWindow(large);
    Terminate(*setup);
    ASSERT_TRUE(two) << "the dialog at scale 2 was never painted";
    int different = 0;
    for (int y = 0; y < two->height; ++y) {
        for (int x = 0; x < two->width; ++x)
            different += two->At(x, y) != one->At(x / 2, y / 2);
    }
    EXPECT_EQ(different, 0) << "pixels that are not their scale-1 pixel's";
}

// Xft.dpi first, then GDK_SCALE, then the monitor's physical size; and
// NIMBREL_SCALE over them all.
TEST_F(RealScaleTest, TheScaleComesFromTheDisplayUnlessNimbrelScaleIsSet)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("2048x1200x24"));
    if (IsSkipped())
        return;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::map<std::string, std::string> environment;
        int width;
        int height;
    };
    const Case cases[] = {
        {"a monitor of 96 dpi", [] {}, {}, 510, 245},
        {"GDK_SCALE=2", [] {}, {{"GDK_SCALE", "2"}}, 1020, 490},
        {"NIMBREL_SCALE=3", [] {}, {{"NIMBREL_SCALE", "3"}}, 1530, 735},
        {"a monitor of 192 dpi",
         [] { ASSERT_TRUE(XCommand("xrandr --setmonitor big 2048/271x1200/159+0+0 screen")); },
         {},
         1020,
         490},
        {"Xft.dpi 96 over the monitor's size", [] { SetXftDpi(96); }, {}, 510, 245},
        {"Xft.dpi 288 over GDK_SCALE", [] { SetXftDpi(288); }, {{"GDK_SCALE", "2"}}, 1530, 735},
        {"NIMBREL_SCALE=1 over Xft.dpi", [] {}, {{"NIMBREL_SCALE", "1"}}, 510, 245},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(c.setUp());
        XRect rect{};
        std::unique_ptr<ChildProcess> setup = OpenSetup(rect, c.environment);
        EXPECT_EQ(Width(rect), c.width) << c.what;
        EXPECT_EQ(Height(rect), c.height) << c.what;
        Terminate(*setup);
    }
}

// Clicks at the enlarged places of the controls land on them: a radio
// button of the effects, a scroll bar's arrow, OK.
TEST_F(RealScaleTest, ClicksAtTheEnlargedPlacesOfTheControlsWork)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1280x800x24"));
    if (IsSkipped())
        return;
    SetXftDpi(192);
    XRect shown{};
    std::unique_ptr<ChildProcess> setup = OpenSetup(shown);
    ASSERT_EQ(Width(shown), 1020) << setup->Output();
    ASSERT_TRUE(PaintedWindow(shown));
    // A point of a control, `dx` and `dy` from its top-left, enlarged.
    auto click = [&shown](std::int16_t id, int dx, int dy) {
        SetupLayout layout = LayOutSetup(id);
        int x = shown.left + 2 * (layout.control.left + dx - layout.dialog.left) + 1;
        int y = shown.top + 2 * (layout.control.top + dy - layout.dialog.top) + 1;
        ASSERT_TRUE(
            XdoTool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
        std::this_thread::sleep_for(300ms);
    };
    ASSERT_NO_FATAL_FAILURE(click(1012, 6, 8)); // Bugify
    ASSERT_NO_FATAL_FAILURE(click(1010, 3, 6)); // the roughness bar's left arrow
    ASSERT_NO_FATAL_FAILURE(click(1010, 3, 6));
    ASSERT_NO_FATAL_FAILURE(click(IDOK, 20, 10));
    EXPECT_EQ(setup->WaitFor(5s), 1) << setup->Output();
    std::string written = home_.ReadFile("control.ini");
    EXPECT_NE(written.find("Roughness=48"), std::string::npos) << written;
    EXPECT_NE(written.find("Effect=0"), std::string::npos) << written;
}

// The prompt's caption: the rows with a run of its blue of 60 pixels or more.
Caption PromptCaption(const Screenshot& shot)
{
    return CaptionOf(shot, 60);
}

// Over a 3840 x 2160 saver the prompt is twice its size at scale 1, about
// the same centre; the cloud stays at the screen's pixels.
TEST_F(RealScaleTest, ThePromptOverA4kSaverIsTwiceItsSizeAndCentred)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("3840x2160x24"));
    if (IsSkipped())
        return;
    Protect("secret");
    auto promptCaption = [this] {
        std::unique_ptr<ChildProcess> saver = Start("/s");
        Caption caption;
        if (WaitToSee(ShowsACloud, 60s) && XdoTool("key x") &&
            WaitToSee([](const Screenshot& shot) { return PromptCaption(shot).top >= 0; }, 20s)) {
            std::this_thread::sleep_for(300ms);
            if (std::optional<Screenshot> shot = Shot())
                caption = PromptCaption(*shot);
        }
        Terminate(*saver);
        return caption;
    };
    Caption one = promptCaption();
    ASSERT_GE(one.top, 0) << "no prompt at scale 1";
    SetXftDpi(192);
    Caption two = promptCaption();
    ASSERT_GE(two.top, 0) << "no prompt at scale 2";
    EXPECT_EQ(two.right - two.left, 2 * (one.right - one.left));
    EXPECT_NEAR(1920 - two.left, 2 * (1920 - one.left), 2);
    EXPECT_NEAR(1080 - two.top, 2 * (1080 - one.top), 2);
}

// Two monitors of RandR's, one of 96 dpi and one of 192: the prompt takes
// the scale of the monitor it comes up on, the pointer's.
TEST_F(RealScaleTest, ThePromptTakesTheScaleOfItsMonitor)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1280x480x24"));
    if (IsSkipped())
        return;
    ASSERT_TRUE(XCommand("xrandr --setmonitor left 640/169x480/127+0+0 screen"));
    ASSERT_TRUE(XCommand("xrandr --setmonitor right 640/85x480/64+640+0 none"));
    Protect("secret");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(ShowsACloud, 20s)) << saver->Output();
    auto captionAfterKey = [this](int pointerX) {
        Caption caption;
        XdoTool("mousemove " + std::to_string(pointerX) + " 240");
        if (XdoTool("key x") &&
            WaitToSee([](const Screenshot& shot) { return PromptCaption(shot).top >= 0; }, 20s)) {
            std::this_thread::sleep_for(300ms);
            if (std::optional<Screenshot> shot = Shot())
                caption = PromptCaption(*shot);
        }
        XdoTool("key Escape");
        WaitToSee([](const Screenshot& shot) { return PromptCaption(shot).top < 0; }, 10s);
        return caption;
    };
    Caption left = captionAfterKey(300);
    Caption right = captionAfterKey(1000);
    Terminate(*saver);
    ASSERT_GE(left.top, 0) << "no prompt on the left monitor";
    ASSERT_GE(right.top, 0) << "no prompt on the right monitor";
    EXPECT_LT(left.right, 640);
    EXPECT_GE(right.left, 640);
    EXPECT_EQ(right.right - right.left, 2 * (left.right - left.left));
}

} // namespace
