// The program on the real display: `nimbrel /s` and `nimbrel /c` on the X
// server of the tests (Xvfb under scripts/test), watched through screenshots
// and driven with xdotool. Skipped when no X display can be reached.
#include "tests/app/real_display_fixture.h"
#include "tests/support/setup_layout.h"

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// A key, a click and the wheel (input like a click here) end the saver.
TEST_F(RealDisplayTest, TheSaverShowsACloudAndAKeyAClickOrTheWheelEndsIt)
{
    for (const char* input : {"key space", "click 1", "click 4"}) {
        std::unique_ptr<ChildProcess> saver = Start("/s");
        ASSERT_TRUE(WaitToSee(ShowsACloud, 20s)) << saver->Output();
        ASSERT_TRUE(saver->Running());
        ASSERT_TRUE(XdoTool(input));
        EXPECT_EQ(saver->WaitFor(5s), 0) << input << ": " << saver->Output();
    }
}

// With the pointer in the bottom-right 30 x 30 square the saver does not
// start: the pointer's place is read before its window is made.
TEST_F(RealDisplayTest, ThePointerInTheHotCornerKeepsTheSaverFromStarting)
{
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(screenWidth_ - 10) + " " +
                        std::to_string(screenHeight_ - 10)));
    std::unique_ptr<ChildProcess> saver = Start("/s");
    EXPECT_EQ(saver->WaitFor(10s), 0) << "the saver started in the hot corner";
    ASSERT_TRUE(XdoTool("mousemove 100 100"));
}

// The setup dialog started while the saver runs neither takes the keyboard
// nor keeps it after it closes: a key brings the saver's prompt before,
// during and after it.
TEST_F(RealDisplayTest, TheSetupDialogOverTheSaverTakesNoKeysFromIt)
{
    Protect("secret");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(ShowsACloud, 20s)) << saver->Output();
    int blueBefore = CaptionBluePixels(*Shot());
    std::unique_ptr<ChildProcess> setup = Start("/c", {}, "setup.log");
    ASSERT_NE(FindXWindow(setupTitle), 0u) << setup->Output();
    std::this_thread::sleep_for(500ms); // the dialog asks for the focus
    for (const char* when : {"with the setup dialog up", "after it closed"}) {
        ASSERT_TRUE(XdoTool("key x"));
        ASSERT_TRUE(WaitForPrompt(blueBefore)) << "no prompt " << when;
        ASSERT_TRUE(XdoTool("key Escape"));
        ASSERT_TRUE(WaitForPrompt(blueBefore, false)) << when;
        EXPECT_TRUE(saver->Running());
        if (setup->Running()) {
            EXPECT_EQ(Terminate(*setup), 1);
        }
    }
    EXPECT_EQ(Terminate(*saver), 0);
}

// The protected saver asks for the password at the next key: a wrong one
// keeps it running, the right one ends it.
TEST_F(RealDisplayTest, AProtectedSaverEndsOnlyWithTheRightPassword)
{
    char stored[21] = "Open Sesame";
    ScramblePassword(stored);
    home_.WriteFile("control.ini", std::string("[Screen Saver.Nimbrel]\nPWProtected=1\n"
                                               "[ScreenSaver]\nPassword=") +
                                       stored + "\n");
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
        return LayOutSetup(id, static_cast<std::int16_t>(screenWidth_),
                           static_cast<std::int16_t>(screenHeight_))
            .control;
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

// Where fontconfig offers only bitmap fonts, the dialogs take one; where it
// offers none, they draw no text and one line says why.
TEST_F(RealSetupDialogTest, TheDialogsFallBackOnAnyFontAndSayWhenThereIsNone)
{
    // One bitmap font of the X fonts, in a folder of its own: fontconfig
    // reads a whole folder of them slowly.
    const std::string bitmapFont = "/usr/share/fonts/X11/misc/7x13-ISO8859-1.pcf.gz";
    if (!std::filesystem::exists(bitmapFont))
        GTEST_SKIP() << "no bitmap font " << bitmapFont;
    const std::string bitmapFonts = home_.Root() + "/bitmap-fonts";
    std::filesystem::create_directories(bitmapFonts);
    std::filesystem::copy_file(bitmapFont, bitmapFonts + "/7x13.pcf.gz");
    // The share of black pixels in the dialog once it shows its blue
    // caption: text adds to its frames' and controls' own.
    auto blackShareOfTheDialog = [this](const std::string& fonts, std::string& output) {
        std::string config = home_.Root() + "/fonts-" + std::to_string(fonts.size()) + ".conf";
        std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig>" << fonts << "<cachedir>"
                              << home_.Root() << "/font-cache</cachedir></fontconfig>\n";
        std::unique_ptr<ChildProcess> setup = Start("/c", {{"FONTCONFIG_FILE", config}});
        double share = -1;
        XRect dialog = XWindowRect(FindXWindow(setupTitle));
        auto painted = [&dialog](const Screenshot& shot) {
            return dialog.right > dialog.left && dialog.right <= shot.width &&
                   dialog.bottom <= shot.height &&
                   shot.At(dialog.left + 30, dialog.top + 10) == 0x0000FFu;
        };
        if (WaitToSee(painted, 10s)) {
            std::this_thread::sleep_for(300ms);
            if (std::optional<Screenshot> shot = Shot()) {
                int area = (dialog.right - dialog.left) * (dialog.bottom - dialog.top);
                int lit = shot->LitPixels(dialog.left, dialog.top, dialog.right, dialog.bottom);
                share = static_cast<double>(area - lit) / area;
            }
        }
        Terminate(*setup);
        output = setup->Output();
        return share;
    };
    std::string withBitmaps;
    std::string withNone;
    ASSERT_TRUE(XdoTool("mousemove 0 0"));
    double bitmapShare = blackShareOfTheDialog("<dir>" + bitmapFonts + "</dir>", withBitmaps);
    double noneShare = blackShareOfTheDialog("", withNone);
    ASSERT_GT(noneShare, 0) << "no dialog without fonts";
    EXPECT_GT(bitmapShare, noneShare * 1.1) << "no text with a bitmap font";
    EXPECT_EQ(withBitmaps.find("nimbrel:"), std::string::npos) << withBitmaps;
    std::size_t said = withNone.find("nimbrel: fontconfig offers no font");
    EXPECT_NE(said, std::string::npos) << withNone;
    EXPECT_EQ(withNone.find("nimbrel:", said + 1), std::string::npos) << "more than one line";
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
