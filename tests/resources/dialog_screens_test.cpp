// The saver's dialogs as a person sees them, written beside the test binary
// as PNG files to be looked at (docs/ holds copies): the setup dialog as it
// opens, the change-password dialog, and the unlock prompt over the cloud.
#include "platform/display/encoders/png_writer.h"
#include "tests/support/saver_dialogs.h"

#include <filesystem>

namespace {

using namespace saver_dialogs;

std::filesystem::path BesideTests(const char* name)
{
    return std::filesystem::path(NIMBREL_BINARY).parent_path() / name;
}

void WriteWindow(HWND window, const char* name)
{
    const Surface* pixels = TopLevelSurface(window);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(WritePng(*pixels, TheSystemPalette(), BesideTests(name).string().c_str()));
}

void WriteScreen(const char* name)
{
    Surface screen;
    CompositeScreen(screen);
    EXPECT_TRUE(WritePng(screen, TheSystemPalette(), BesideTests(name).string().c_str()));
}

class DialogScreens : public SaverDialogTest {};

TEST_F(DialogScreens, SetupDialogAsItOpens)
{
    RunSetup({
        [] {
            EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
            WriteWindow(Active(), "setup-dialog.png");
        },
        [] { PressKey(VK_ESCAPE); },
    });
}

TEST_F(DialogScreens, ChangePasswordWithAPasswordStored)
{
    WriteIni("[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=" +
             Scrambled("secret") + "\n");
    RunSetup({
        [] { Click(109); },
        [] { TypeText("secret"); },
        [] {
            EXPECT_EQ(Caption(Active()), "Change Password");
            WriteWindow(Active(), "change-password.png");
        },
        [] { PressKey(VK_ESCAPE); },
        [] { PressKey(VK_ESCAPE); },
    });
}

TEST_F(DialogScreens, UnlockPromptOverTheRunningSaver)
{
    WriteIni("[Screen Saver.Nimbrel]\nPWProtected=1\nRoughness=60\n[ScreenSaver]\nPassword=" +
             Scrambled("secret") + "\n");
    std::vector<Action> steps;
    // Some seconds for the first cloud to grow and show.
    for (int i = 0; i < 100; ++i)
        steps.push_back([] {});
    steps.push_back([] { PressKey(VK_SPACE); });
    steps.push_back([] { TypeText("sec"); });
    steps.push_back([] {
        EXPECT_EQ(Caption(Active()), "Zv Nimbrel");
        WriteScreen("password-prompt.png");
    });
    steps.push_back([] { PressKey(VK_ESCAPE); });
    steps.push_back([] { PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0); });
    EXPECT_EQ(RunProgram("/s", std::move(steps)), 0);
}

} // namespace
