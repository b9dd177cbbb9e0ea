// The program on the real display: `nimbrel /s` and `nimbrel /c` on the X
// server of the tests (Xvfb under scripts/test), watched through screenshots
// and driven with xdotool. Skipped when no X display can be reached.
#include "host/password.h"
#include "host/saver_host.h"
#include "platform/display/headless.h"
#include "platform/kernel/clock.h"
#include "platform/user/window_manager.h"
#include "resources/resources.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* setupTitle = "Nimbrel Setup";

class RealDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!XScreenReachable())
            GTEST_SKIP() << "no X display reachable (DISPLAY unset or not answering)";
        screen_.emplace();
        std::optional<Screenshot> shot = Shot();
        ASSERT_TRUE(shot);
        screenWidth_ = shot->width;
        screenHeight_ = shot->height;
    }

    std::unique_ptr<ChildProcess> Start(const char* commandSwitch)
    {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{NIMBREL_BINARY, commandSwitch},
            std::map<std::string, std::string>{{"NIMBREL_DISPLAY", "sdl"},
                                               {"NIMBREL_HOME", home_.Home()},
                                               {"WAYLAND_DISPLAY", ""}},
            home_.Root() + "/output.log");
    }

    std::optional<Screenshot> Shot() { return TakeScreenshot(home_.Root() + "/screen.xwd"); }

    // Waits until the screenshot satisfies `seen`; false after `limit`.
    bool WaitToSee(const std::function<bool(const Screenshot&)>& seen, std::chrono::milliseconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<Screenshot> shot = Shot();
            if (shot && seen(*shot))
                return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    // A cloud: most of the screen lit, in many colours.
    static bool ShowsACloud(const Screenshot& shot)
    {
        return shot.LitPixels(0, 0, shot.width, shot.height) > shot.width * shot.height / 2 &&
               shot.DistinctColours() >= 64;
    }

    // A dialog over the saver: its blue caption bar with the white body below.
    static int CaptionBluePixels(const Screenshot& shot)
    {
        int blue = 0;
        for (std::uint32_t pixel : shot.pixels)
            blue += pixel == 0x0000FFu;
        return blue;
    }

    std::optional<XScreenLock> screen_;
    TempHome home_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

TEST_F(RealDisplayTest, TheSaverShowsACloudAndAKeyEndsIt)
{
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(ShowsACloud, 20s)) << saver->Output();
    ASSERT_TRUE(saver->Running());
    ASSERT_TRUE(XdoTool("key space"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
}

// The protected saver asks for the password at the next key: a wrong one
// keeps it running, the right one ends it.
TEST_F(RealDisplayTest, AProtectedSaverEndsOnlyWithTheRightPassword)
{
    char stored[21] = "Open Sesame";
    ScramblePassword(stored);
    home_.WriteFile("control.ini", std::string("[Screen Saver.Nimbrel]\nPWProtected=1\n"
                                               "[ScreenSaver]\nPassword=") + stored + "\n");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(ShowsACloud, 20s)) << saver->Output();
    int blueBefore = CaptionBluePixels(*Shot());
    auto promptShown = [blueBefore](const Screenshot& shot) {
        return CaptionBluePixels(shot) > blueBefore + 1000;
    };
    auto promptGone = [blueBefore](const Screenshot& shot) {
        return CaptionBluePixels(shot) < blueBefore + 500;
    };

    ASSERT_TRUE(XdoTool("key x"));
    ASSERT_TRUE(WaitToSee(promptShown, 5s)) << "no password prompt";
    ASSERT_TRUE(XdoTool("type --delay 30 'wrong'"));
    ASSERT_TRUE(XdoTool("key Return"));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(saver->Running()) << "a wrong password ended the saver";
    ASSERT_TRUE(XdoTool("key Return")); // the incorrect-password box
    ASSERT_TRUE(WaitToSee(promptGone, 5s));
    EXPECT_TRUE(saver->Running());

    ASSERT_TRUE(XdoTool("key x"));
    ASSERT_TRUE(WaitToSee(promptShown, 5s)) << "no password prompt the second time";
    ASSERT_TRUE(XdoTool("type --delay 30 'open sesame'"));
    ASSERT_TRUE(XdoTool("key Return"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
}

class RealSetupDialogTest : public RealDisplayTest {
protected:
    // Where a button of the setup dialog lies on a screen of this size: the
    // same dialog laid out on the headless display, in this process.
    RECT SetupButton(std::int16_t id)
    {
        ResetWindowManager();
        SetDisplayBackend(MakeHeadlessDisplay(static_cast<std::int16_t>(screenWidth_),
                                              static_cast<std::int16_t>(screenHeight_)));
        UseVirtualClock(1000);
        HINSTANCE instance = RegisterModule(SaverModuleResources);
        RECT button{};
        ScheduleAt(1100, [&button, id] {
            HWND dialog = GetActiveWindow();
            GetWindowRect(GetDlgItem(dialog, id), &button);
            EndDialog(dialog, IDCANCEL);
        });
        RunConfigureDialog(instance, FALSE);
        ResetWindowManager();
        UseRealClock();
        return button;
    }

    void Click(const RECT& button)
    {
        ASSERT_GT(button.right, button.left) << "no such button";
        ASSERT_TRUE(XdoTool("mousemove " + std::to_string((button.left + button.right) / 2) + " " +
                            std::to_string((button.top + button.bottom) / 2) + " click 1"));
    }
};

TEST_F(RealSetupDialogTest, CancelEndsTheSetupWithOneAndWritesNothing)
{
    RECT cancel = SetupButton(IDCANCEL);
    std::unique_ptr<ChildProcess> setup = Start("/c");
    ASSERT_NE(FindXWindow(setupTitle), 0u) << setup->Output();
    std::this_thread::sleep_for(300ms);
    Click(cancel);
    EXPECT_EQ(setup->WaitFor(5s), 1) << setup->Output();
    EXPECT_FALSE(std::filesystem::exists(home_.Home() + "/control.ini"));
}

TEST_F(RealSetupDialogTest, OkWritesTheSevenSettings)
{
    RECT ok = SetupButton(IDOK);
    std::unique_ptr<ChildProcess> setup = Start("/c");
    ASSERT_NE(FindXWindow(setupTitle), 0u) << setup->Output();
    std::this_thread::sleep_for(300ms);
    Click(ok);
    EXPECT_EQ(setup->WaitFor(5s), 1) << setup->Output();
    std::string written = home_.ReadFile("control.ini");
    std::size_t at = written.find("[Screen Saver.Nimbrel]");
    ASSERT_NE(at, std::string::npos) << written;
    std::size_t last = at;
    for (const char* key : {"Roughness=50", "ImageDuration=30", "Duration=15", "Speed=30",
                            "Effect=4", "PWProtected=0", "Shifted=1"}) {
        std::size_t found = written.find(key, last);
        EXPECT_NE(found, std::string::npos) << key << " missing or out of order in\n" << written;
        last = found == std::string::npos ? last : found;
    }
}

} // namespace
