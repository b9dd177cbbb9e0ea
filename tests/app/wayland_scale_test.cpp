// The saver's own display under sway with its outputs at scale 2: the cloud
// at the outputs' device pixels, the password prompt laid out as at scale 1
// and drawn in buffers of scale 2, each of its pixels a 2 x 2 block, so that
// it is sharp rather than a buffer of scale 1 that the compositor enlarges,
// and a click lands where it does at scale 1. Skipped when sway or its tools
// are missing.
#include "platform/gdi/present.h"
#include "tests/support/prompt_caption.h"
#include "tests/support/saver_dialogs.h"
#include "tests/support/sway_session.h"
#include "tests/support/virtual_pointer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using saver_dialogs::Centre;
using saver_dialogs::Item;
using saver_dialogs::SaverDialogTest;
using saver_dialogs::Scrambled;

// The prompt's caption: the rows with a run of its blue of 100 pixels or more.
Caption PromptCaption(const SwayScreenshot& shot)
{
    return CaptionOf(shot, 100);
}

// A share of the output's aligned 2 x 2 blocks that are not of one colour:
// 0 for a picture drawn at half the resolution and doubled.
double MixedBlocksOnOutput(const SwayScreenshot& shot, int output, int outputWidth)
{
    int mixed = 0;
    int blocks = 0;
    for (int y = 0; y + 1 < shot.height; y += 2) {
        for (int x = output * outputWidth; x + 1 < (output + 1) * outputWidth; x += 2) {
            std::uint32_t first = shot.At(x, y);
            mixed += shot.At(x + 1, y) != first || shot.At(x, y + 1) != first ||
                     shot.At(x + 1, y + 1) != first;
            ++blocks;
        }
    }
    return static_cast<double>(mixed) / blocks;
}

SwayScreenshot ScreenAsShown()
{
    Surface screen;
    CompositeScreen(screen);
    XrgbTable table = MakeXrgbTable(TheSystemPalette());
    SwayScreenshot shot{screen.width, screen.height, {}};
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x)
            shot.pixels.push_back(table[screen.Row(y)[x]] & 0xFFFFFFu);
    }
    return shot;
}

class WaylandScaleTest : public SaverDialogTest {
protected:
    void SetUp() override
    {
        std::string whyNot = SwaySession::WhyNot();
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        SaverDialogTest::SetUp();
    }

    static std::string Config(int scale)
    {
        return "output * mode " + std::to_string(scale * swayOutputWidth) + "x" +
               std::to_string(scale * swayOutputHeight) + " scale " + std::to_string(scale) + "\n";
    }

    // The prompt at scale 1, laid out on the headless display: its
    // caption's width, and where the centre of its OK button lies from the
    // caption's top-left corner.
    struct PromptLayout {
        int captionWidth = 0;
        POINT okFromCaption{};
    };
    PromptLayout PromptAtScaleOne()
    {
        WriteIni("[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=" +
                 Scrambled("secret") + "\n");
        PromptLayout layout;
        RunProgram("/s", {[] { PressKey(VK_SPACE); },
                          [&layout] {
                              Caption caption = PromptCaption(ScreenAsShown());
                              POINT ok = Centre(Item(IDOK));
                              layout.captionWidth = caption.right - caption.left;
                              layout.okFromCaption =
                                  POINT{static_cast<std::int16_t>(ok.x - caption.left),
                                        static_cast<std::int16_t>(ok.y - caption.top)};
                          },
                          [] { PressKey(VK_ESCAPE); },
                          [] { PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0); }});
        return layout;
    }

    // A protected saver under `session`, with its cloud grown on both outputs.
    static std::unique_ptr<ChildProcess> StartSaver(const SwaySession& session)
    {
        std::string home = session.Home() + "/nimbrel";
        mkdir(home.c_str(), 0700);
        char stored[21] = "secret";
        ScramblePassword(stored);
        std::ofstream(home + "/control.ini")
            << "[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=" << stored << "\n";
        if (std::optional<TestUser> user = SwayTestUser()) {
            EXPECT_EQ(chown(home.c_str(), user->uid, user->gid), 0);
            EXPECT_EQ(chown((home + "/control.ini").c_str(), user->uid, user->gid), 0);
        }
        return session.Start({CopyForOtherUsers(session.Root()), "/s"}, "nimbrel.log",
                             {{"WAYLAND_DEBUG", "1"}});
    }

    // The cloud once grown at the outputs' pixels: a good share of the 2 x 2
    // blocks of every output (of `outputWidth` pixels) not of one colour.
    static std::optional<SwayScreenshot> Cloud(const SwaySession& session, int outputWidth)
    {
        for (int i = 0; i < 150; ++i) {
            std::this_thread::sleep_for(300ms);
            std::optional<SwayScreenshot> shot = session.Screenshot();
            if (!shot || shot->width != swayOutputs * outputWidth || !Lit(*shot))
                continue;
            bool grown = true;
            for (int output = 0; output < swayOutputs; ++output)
                grown = grown && MixedBlocksOnOutput(*shot, output, outputWidth) > 0.2;
            if (grown)
                return shot;
        }
        return std::nullopt;
    }

    static bool Lit(const SwayScreenshot& shot)
    {
        return std::count_if(shot.pixels.begin(), shot.pixels.end(), [](std::uint32_t pixel) {
                   return pixel != 0 && pixel != swayBackground;
               }) > static_cast<long>(shot.pixels.size()) / 2;
    }

    // The screen once the prompt, brought up by a key, has settled (the
    // same caption in two shots a moment apart).
    static std::optional<SwayScreenshot> Prompt(const SwaySession& session, Caption& caption)
    {
        if (!session.Key("x"))
            return std::nullopt;
        Caption last;
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(300ms);
            std::optional<SwayScreenshot> shot = session.Screenshot();
            caption = shot ? PromptCaption(*shot) : Caption{};
            if (caption.top >= 0 && caption.top == last.top && caption.left == last.left &&
                caption.right == last.right && caption.bottom == last.bottom)
                return shot;
            last = caption;
        }
        return std::nullopt;
    }
};

TEST_F(WaylandScaleTest, AtScaleTwoTheCloudHasTheOutputsPixelsAndThePromptIsTwiceItsSize)
{
    SwaySession large(Config(2));
    SwaySession small(Config(1));
    std::unique_ptr<ChildProcess> largeSaver = StartSaver(large);
    std::unique_ptr<ChildProcess> smallSaver = StartSaver(small);
    const int outputWidth = 2 * swayOutputWidth;

    std::optional<SwayScreenshot> cloud = Cloud(large, outputWidth);
    ASSERT_TRUE(cloud) << "no cloud with detail at the outputs' pixels\n" << largeSaver->Output();
    Caption one;
    Caption two;
    ASSERT_TRUE(Prompt(small, one)) << "no prompt at scale 1";
    std::optional<SwayScreenshot> shot = Prompt(large, two);
    ASSERT_TRUE(shot) << "no prompt at scale 2";
    EXPECT_EQ(two.right - two.left, 2 * (one.right - one.left));
    EXPECT_EQ(two.bottom - two.top, 2 * (one.bottom - one.top));
    // On the first output, about its middle, as at scale 1.
    EXPECT_NEAR((two.left + two.right) / 2, outputWidth / 2, 2);
    EXPECT_NEAR((two.left + two.right) / 2, 2 * (one.left + one.right) / 2, 2);

    // The prompt, from its caption down, in whole 2 x 2 blocks of one
    // colour: a buffer of scale 1 enlarged by another compositor would be
    // smoothed at its edges.
    int mixed = 0;
    for (int y = two.top; y + 1 < std::min(two.top + 120, shot->height); y += 2) {
        for (int x = two.left; x + 1 < two.right; x += 2) {
            std::uint32_t first = shot->At(x, y);
            mixed += shot->At(x + 1, y) != first || shot->At(x, y + 1) != first ||
                     shot->At(x + 1, y + 1) != first;
        }
    }
    EXPECT_EQ(mixed, 0) << "2 x 2 blocks of more than one colour";

    for (ChildProcess* saver : {largeSaver.get(), smallSaver.get()}) {
        saver->Signal(SIGTERM);
        saver->WaitFor(10s);
    }
    EXPECT_NE(largeSaver->Output().find("set_buffer_scale(2)"), std::string::npos)
        << "no buffer of scale 2";
}

// The password typed and OK clicked at its place at scale 2 unlock the saver.
TEST_F(WaylandScaleTest, AClickOnThePromptsOkAtScaleTwoUnlocks)
{
    const POINT ok = PromptAtScaleOne().okFromCaption;
    SwaySession session(Config(2));
    std::unique_ptr<ChildProcess> saver = StartSaver(session);
    ASSERT_TRUE(Cloud(session, 2 * swayOutputWidth)) << saver->Output();
    Caption caption;
    ASSERT_TRUE(Prompt(session, caption)) << saver->Output();
    ASSERT_TRUE(session.Type("secret"));
    VirtualPointer pointer(session.SocketPath());
    ASSERT_TRUE(pointer.Usable()) << "sway offers no virtual pointer";
    // In the compositor's units, half the outputs' pixels.
    const int x = (caption.left + 2 * ok.x) / 2;
    const int y = (caption.top + 2 * ok.y) / 2;
    for (int step = 2; step >= 0; --step) {
        ASSERT_TRUE(
            pointer.MoveTo(x - step, y - step, swayOutputs * swayOutputWidth, swayOutputHeight));
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(pointer.Click());
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
}

// An output of scale 2 beside one of scale 1: each shows its part of the
// cloud at its own pixels, and the prompt comes up on the output under the
// pointer at that output's scale.
TEST_F(WaylandScaleTest, OutputsOfScalesTwoAndOneEachShowTheirPartAtTheirOwnPixels)
{
    const int captionWidth = PromptAtScaleOne().captionWidth;
    SwaySession session("output HEADLESS-1 mode " + std::to_string(2 * swayOutputWidth) + "x" +
                        std::to_string(2 * swayOutputHeight) + " scale 2\n");
    std::unique_ptr<ChildProcess> saver = StartSaver(session);
    bool grown = false;
    for (int i = 0; i < 150 && !grown; ++i) {
        std::this_thread::sleep_for(300ms);
        std::optional<SwayScreenshot> large = session.Screenshot("HEADLESS-1");
        std::optional<SwayScreenshot> small = session.Screenshot("HEADLESS-2");
        grown = large && small && large->width == 2 * swayOutputWidth && Lit(*large) &&
                MixedBlocksOnOutput(*large, 0, large->width) > 0.2 &&
                small->width == swayOutputWidth && small->ShowsACloud(0);
    }
    ASSERT_TRUE(grown) << "no cloud at each output's pixels\n" << saver->Output();

    VirtualPointer pointer(session.SocketPath());
    ASSERT_TRUE(pointer.Usable()) << "sway offers no virtual pointer";
    struct Case {
        const char* output;
        int x; // in the layout's units
        int scale;
    };
    for (const Case& c : {Case{"HEADLESS-2", swayOutputWidth + swayOutputWidth / 2, 1},
                          Case{"HEADLESS-1", swayOutputWidth / 2, 2}}) {
        // The pointer enters the output (or moves onto it), then moves:
        // the prompt comes up there.
        for (int step = 0; step < 3; ++step) {
            ASSERT_TRUE(pointer.MoveTo(c.x + 20 * step, swayOutputHeight / 2 + 20 * step,
                                       swayOutputs * swayOutputWidth, swayOutputHeight));
            std::this_thread::sleep_for(500ms);
        }
        Caption caption;
        for (int i = 0; i < 30 && caption.right - caption.left != c.scale * captionWidth; ++i) {
            std::this_thread::sleep_for(300ms);
            std::optional<SwayScreenshot> shot = session.Screenshot(c.output);
            caption = shot ? PromptCaption(*shot) : Caption{};
        }
        EXPECT_EQ(caption.right - caption.left, c.scale * captionWidth) << c.output;
        ASSERT_TRUE(session.Key("Escape")) << c.output;
        std::this_thread::sleep_for(1s);
    }
    EXPECT_TRUE(saver->Running()) << saver->Output();
}

} // namespace
