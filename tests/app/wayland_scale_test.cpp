// The saver's own display under sway with its outputs at scale 2: every
// surface gets buffers of scale 2, each pixel a 2 x 2 block, so the password
// prompt is sharp rather than a buffer of scale 1 that the compositor
// enlarges. Skipped when sway or its tools are missing.
#include "host/password.h"
#include "tests/support/prompt_caption.h"
#include "tests/support/sway_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// The prompt's caption: the rows with a run of its blue of 100 pixels or more.
Caption PromptCaption(const SwayScreenshot& shot)
{
    return CaptionOf(shot, 100);
}

TEST(WaylandScaleTest, AtOutputScaleTwoThePromptIsDrawnInBuffersOfScaleTwo)
{
    std::string whyNot = SwaySession::WhyNot();
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    SwaySession session("output * mode " + std::to_string(2 * swayOutputWidth) + "x" +
                        std::to_string(2 * swayOutputHeight) + " scale 2\n");
    std::string home = session.Home() + "/nimbrel";
    mkdir(home.c_str(), 0700);
    char stored[21] = "secret";
    ScramblePassword(stored);
    std::ofstream(home + "/control.ini")
        << "[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=" << stored << "\n";
    if (std::optional<TestUser> user = SwayTestUser()) {
        ASSERT_EQ(chown(home.c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(chown((home + "/control.ini").c_str(), user->uid, user->gid), 0);
    }
    std::unique_ptr<ChildProcess> saver = session.Start({CopyForOtherUsers(session.Root()), "/s"},
                                                        "nimbrel.log", {{"WAYLAND_DEBUG", "1"}});

    // The cloud on both outputs, then the prompt on a key.
    auto lit = [](const SwayScreenshot& shot) {
        return std::count_if(shot.pixels.begin(), shot.pixels.end(), [](std::uint32_t pixel) {
                   return pixel != 0 && pixel != swayBackground;
               }) > static_cast<long>(shot.pixels.size()) / 2;
    };
    std::optional<SwayScreenshot> shot;
    for (int i = 0; i < 100 && !(shot && lit(*shot)); ++i) {
        std::this_thread::sleep_for(300ms);
        shot = session.Screenshot();
    }
    ASSERT_TRUE(shot && lit(*shot)) << "no cloud";
    EXPECT_EQ(shot->width, 4 * swayOutputWidth) << "the outputs' own pixels";
    ASSERT_TRUE(session.Key("x"));
    Caption caption;
    for (int i = 0; i < 30 && caption.top < 0; ++i) {
        std::this_thread::sleep_for(300ms);
        shot = session.Screenshot();
        if (shot)
            caption = PromptCaption(*shot);
    }
    ASSERT_GE(caption.top, 0) << "no prompt";
    std::this_thread::sleep_for(500ms);
    shot = session.Screenshot();
    ASSERT_TRUE(shot);
    saver->Signal(SIGTERM);
    saver->WaitFor(10s);
    std::string log = saver->Output();
    EXPECT_NE(log.find("set_buffer_scale(2)"), std::string::npos) << "no buffer of scale 2";

    // The prompt, from its caption down, in whole 2 x 2 blocks of one
    // colour: an enlarged buffer of scale 1 would be smoothed at its edges.
    int left = caption.left & ~1;
    int top = caption.top & ~1;
    int right = std::min(caption.right, shot->width) & ~1;
    int bottom = std::min(caption.top + 120, shot->height) & ~1;
    int mixed = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2) {
            std::uint32_t first = shot->At(x, y);
            mixed += shot->At(x + 1, y) != first || shot->At(x, y + 1) != first ||
                     shot->At(x + 1, y + 1) != first;
        }
    }
    EXPECT_EQ(mixed, 0) << "2 x 2 blocks of more than one colour";
    EXPECT_EQ((caption.top | caption.left) & 1, 0) << "a caption that starts inside a block";
}

} // namespace
