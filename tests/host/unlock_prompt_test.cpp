#include "host/password.h"
#include "host/unlock_prompt.h"
#include "platform/user/menu.h"

#include "tests/support/saver_run.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string TextOf(HWND window)
{
    // GetWindowText cuts a longer title to 63 characters and the terminator.
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The window that has the activation, when it is not the saver: a prompt.
HWND Prompt()
{
    // Also 0 when no window is active. The message box for a wrong password counts as well, since
    // only the saver's own handle is excluded.
    HWND active = GetActiveWindow();
    return active != SaverHost.SaverWindowHandle ? active : 0;
}

} // namespace

class UnlockPromptTest : public SaverRunTest {
protected:
    // A protected saver whose stored password is the scrambled `password`.
    void Protect(const char* password)
    {
        // ScramblePassword works in place, so it gets a copy. The flag and the password go to two
        // different sections of the file.
        std::string stored = password;
        ScramblePassword(stored.data());
        home.WriteFile("control.ini", "[Screen Saver.Nimbrel]\nPWProtected=1\n"
                                      "[ScreenSaver]\nPassword=" +
                                          stored + "\n");
    }
};

TEST_F(UnlockPromptTest, TheRightPasswordInAnyLetterCaseEndsTheSaver)
{
    Protect("Secret");
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [] {
        HWND prompt = Prompt();
        ASSERT_NE(prompt, 0);
        EXPECT_EQ(TextOf(prompt), "Zv Nimbrel");
        RECT outer{};
        GetWindowRect(prompt, &outer);
        // The middle of the 640 x 480 screen, with one pixel of slack for the integer division: a
        // prompt 201 wide from 219 to 420 gives 639 / 2 = 319.
        EXPECT_LE(std::abs((outer.left + outer.right) / 2 - 320), 1);
        EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - 240), 1);
        // The newline acts as Enter and submits the field, so the run ends in this same step.
        TypeText("sEcReT\n");
    });
    std::string before = home.ReadFile("control.ini");
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 300u);
    EXPECT_EQ(home.ReadFile("control.ini"), before); // nothing typed was written
}

TEST_F(UnlockPromptTest, AWrongPasswordShowsTheBoxThenTheSaverGoesOn)
{
    Protect("secret");
    std::int32_t stepsAtPrompt = 0;
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [&] {
        ASSERT_NE(Prompt(), 0);
        // Despite the variable's name this is a time: nextStep holds the tick after which the next
        // animation step is due. It moves on only when a tick takes effect, so a later value at
        // 400 ms proves that the timer kept running.
        stepsAtPrompt = static_cast<std::int32_t>(ImageGenerator.paletteCtx->nextStep);
        TypeText("wrong\n");
    });
    At(400, [&] {
        HWND box = Prompt();
        ASSERT_NE(box, 0);
        EXPECT_EQ(UnlockPrompt.invalidBoxUp, 1);
        EXPECT_EQ(TextOf(box), "Zv Nimbrel");
        // The colours went on flowing behind the prompt.
        EXPECT_GT(static_cast<std::int32_t>(ImageGenerator.paletteCtx->nextStep), stepsAtPrompt);
        // Enter closes the box, and the prompt goes with it: a wrong password ends the whole
        // attempt instead of returning to the field.
        PressKey(VK_RETURN);
    });
    At(500, [] {
        EXPECT_EQ(Prompt(), 0); // the box and the prompt are gone
        EXPECT_EQ(UnlockPrompt.invalidBoxUp, 0);
        // Must be back to 0, because the saver swallows keys while a close attempt is in progress
        // and the next key would raise no prompt.
        EXPECT_EQ(SaverInput.closeInProgress, 0);
        EXPECT_TRUE(IsWindow(SaverHost.SaverWindowHandle));
        PressKey(VK_SPACE); // a fresh prompt
    });
    At(600, [] {
        ASSERT_NE(Prompt(), 0);
        TypeText("secret\n");
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 600u);
}

TEST_F(UnlockPromptTest, CancelAndTheRefusedSystemCommandsKeepTheSaverRunning)
{
    Protect("secret");
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [] {
        HWND prompt = Prompt();
        ASSERT_NE(prompt, 0);
        // SendMessage returns after the prompt has handled the command, so the check below already
        // sees the outcome.
        for (WPARAM command : {SC_CLOSE, SC_TASKLIST, SC_HOTKEY, SC_NEXTWINDOW})
            SendMessage(prompt, WM_SYSCOMMAND, command, 0);
        EXPECT_TRUE(IsWindow(prompt));
        PressKey(VK_ESCAPE);
    });
    At(400, [] {
        EXPECT_EQ(Prompt(), 0);
        EXPECT_EQ(GetFocus(), SaverHost.SaverWindowHandle);
        // Ends the run without another unlock attempt; the end time of 400 shows that nothing
        // before it closed the saver.
        PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 400u);
}

// The desktop's close requests (its window manager, another program) never
// end a protected saver nor cancel its prompt; a signal's quit request ends
// the program at once, prompt and all.
TEST_F(UnlockPromptTest, CloseRequestsLeaveAProtectedSaverAndAQuitRequestEndsIt)
{
    Protect("secret");
    At(200, [] { InputCloseRequest(SaverHost.SaverWindowHandle); });
    At(300, [] {
        EXPECT_TRUE(IsWindow(SaverHost.SaverWindowHandle));
        EXPECT_EQ(Prompt(), 0);
        PressKey(VK_SPACE);
    });
    // Shared by two steps: the handle seen at 400 ms must still be the active one at 500 ms, which
    // also rules out a prompt that was closed and raised again.
    HWND prompt = 0;
    At(400, [&prompt] {
        prompt = Prompt();
        ASSERT_NE(prompt, 0);
        InputCloseRequest(SaverHost.SaverWindowHandle);
        InputCloseRequest(prompt);
        InputCloseRequest(prompt);
    });
    At(500, [&prompt] {
        EXPECT_EQ(Prompt(), prompt) << "a close request cancelled the prompt";
        InputQuitRequest();
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 500u);
}

TEST_F(UnlockPromptTest, WithNoPasswordStoredAnEmptyFieldUnlocksAndTextDoesNot)
{
    // No password entry is written, so "x" must fail and bring up the box, while a bare Enter at
    // the second prompt must match.
    WriteSettings("PWProtected=1\n");
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [] { TypeText("x\n"); });
    At(400, [] {
        EXPECT_EQ(UnlockPrompt.invalidBoxUp, 1);
        PressKey(VK_RETURN);
    });
    At(450, [] {
        EXPECT_EQ(Prompt(), 0);
        PressKey(VK_SPACE);
    });
    At(500, [] { PressKey(VK_RETURN); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 500u);
}

// A file that turns unreadable while the saver runs keeps it locked: the
// flag's default does not unprotect it, and an empty field does not match a
// stored form that cannot be read.
TEST_F(UnlockPromptTest, AFileThatCannotBeReadKeepsTheSaverLocked)
{
    Protect("secret");
    // Reading fails from 150 ms on, after the saver has started with a readable file, and goes on
    // failing until ClearFailures at 500 ms.
    At(150, [] { InjectFailure(Failure::ProfileRead, 0, -1); });
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [] {
        ASSERT_NE(Prompt(), 0);
        PressKey(VK_RETURN);
    });
    At(400, [] {
        EXPECT_EQ(UnlockPrompt.invalidBoxUp, 1);
        PressKey(VK_RETURN);
    });
    At(500, [] {
        EXPECT_EQ(Prompt(), 0);
        EXPECT_TRUE(IsWindow(SaverHost.SaverWindowHandle));
        // With the file readable again the stored password counts once more, so the lock was not
        // made permanent by the failed attempt.
        ClearFailures();
        PressKey(VK_SPACE);
    });
    At(600, [] { TypeText("secret\n"); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 600u);
}

// When the file turns unreadable, a close attempt goes by the flag as last
// read: an unprotected saver still ends on a key, and one that was protected
// after its start, as a close attempt read it, stays locked.
TEST_F(UnlockPromptTest, AFileThatCannotBeReadKeepsTheFlagAsLastRead)
{
    WriteSettings("PWProtected=0\n");
    At(150, [] { InjectFailure(Failure::ProfileRead, 0, -1); });
    At(200, [] { PressKey(VK_SPACE); });
    At(1000, [] {
        ADD_FAILURE() << "the unprotected saver did not end";
        PostQuitMessage(0);
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 200u);

    ClearFailures();
    Restart();
    WriteSettings("PWProtected=0\n");
    At(150, [this] { Protect("secret"); });
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [] {
        ASSERT_NE(Prompt(), 0);
        PressKey(VK_ESCAPE);
        InjectFailure(Failure::ProfileRead, 0, -1);
    });
    At(400, [] {
        EXPECT_EQ(Prompt(), 0);
        PressKey(VK_SPACE);
    });
    At(500, [] {
        EXPECT_NE(Prompt(), 0);
        ClearFailures();
        TypeText("secret\n");
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 500u);
}

TEST_F(UnlockPromptTest, ThePasswordFieldTakesTwentyCharacters)
{
    Protect("secret");
    At(200, [] { PressKey(VK_SPACE); });
    // 25 letters, a to y, without a newline: the field keeps 20 and the prompt stays up to be
    // measured.
    At(300, [] { TypeText("abcdefghijklmnopqrstuvwxy"); });
    At(400, [] {
        HWND prompt = Prompt();
        ASSERT_NE(prompt, 0);
        // Only the prompt's own procedure may read the text itself.
        EXPECT_EQ(SendDlgItemMessage(prompt, IDC_PASSWORD_EDIT, WM_GETTEXTLENGTH, 0, 0), 20);
        PressKey(VK_ESCAPE);
    });
    At(500, [] { PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0); });
    EXPECT_EQ(RunSaver(), 0);
}

TEST_F(UnlockPromptTest, TheProtectionFlagIsReadAfreshAtEveryAttempt)
{
    WriteSettings("PWProtected=0\n");
    At(200, [] {
        // The saver started with the flag at 0, so a prompt at 300 ms can come only from a new
        // read of the file. Writing 0 at 400 ms checks the opposite change: the key then ends the
        // run with no prompt.
        WritePrivateProfileString("Screen Saver.Nimbrel", "PWProtected", "7", "control.ini");
        PressKey(VK_SPACE);
    });
    At(300, [] {
        ASSERT_NE(Prompt(), 0); // any non-zero value protects
        PressKey(VK_ESCAPE);
    });
    At(400, [] {
        WritePrivateProfileString("Screen Saver.Nimbrel", "PWProtected", "0", "control.ini");
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 400u);
}

TEST_F(UnlockPromptTest, APromptThatCannotBeShownRefusesTheClose)
{
    Protect("secret");
    // Only the first dialog fails. The key at 300 ms gets a real prompt, which shows that the
    // refused attempt left the saver able to start another.
    InjectFailure(Failure::DialogBox, 0, 1);
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [] {
        EXPECT_EQ(Prompt(), 0);
        EXPECT_TRUE(IsWindow(SaverHost.SaverWindowHandle));
        PressKey(VK_SPACE);
    });
    At(400, [] { TypeText("secret\n"); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 400u);
}

TEST_F(UnlockPromptTest, WhileThePromptIsUpTheColoursFlowAndCloseIsGrayed)
{
    Protect("secret");
    // A copy of the entire palette, because TheSystemPalette() gives the live state that later
    // steps change.
    SystemPalette atPrompt;
    At(200, [] { PressKey(VK_SPACE); });
    At(300, [&] {
        HWND prompt = Prompt();
        ASSERT_NE(prompt, 0);
        const std::vector<MenuItem> menu = SystemMenuItems(prompt);
        const auto close = std::find_if(menu.begin(), menu.end(), [](const MenuItem& item) {
            return item.command == SC_CLOSE;
        });
        ASSERT_NE(close, menu.end());
        EXPECT_EQ(close->state, MF_GRAYED | MF_DISABLED);
        atPrompt = TheSystemPalette();
        PressKeyWith(VK_MENU, VK_F4); // Close, refused
    });
    At(600, [&] {
        EXPECT_NE(Prompt(), 0);
        // The saver's timer went on stepping the animation behind the prompt.
        EXPECT_GT(TheSystemPalette().version, atPrompt.version);
        // The version only shows that the palette was updated; this loop asks for a visible
        // change, for which one differing channel in one free entry is enough.
        bool changed = false;
        for (int i = firstFreeEntry; i <= lastFreeEntry; ++i) {
            const PALETTEENTRY& was = atPrompt.entries[i];
            const PALETTEENTRY& now = TheSystemPalette().entries[i];
            changed = changed || was.peRed != now.peRed || was.peGreen != now.peGreen ||
                      was.peBlue != now.peBlue;
        }
        EXPECT_TRUE(changed);
        TypeText("secret\n");
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 600u);
}
