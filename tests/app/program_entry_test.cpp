/*
 * Runs the program's entry inside the test process and checks which mode a command line leads to,
 * what the run returns and what remains after it. RunSaver returns only when the mode has ended,
 * so a test that expects a running mode first queues a step with At, which looks at the live
 * windows and presses the key that ends the mode. Tests that go through several cases call Restart
 * before each RunSaver.
 */
#include "app/program_entry.h"
#include "host/saver_host.h"

#include "tests/support/saver_run.h"

#include <string>

namespace {

// Owned means that the dialog's parent is the window active at the start; alone means that it has
// none.
enum class Expect { Saver, ConfigureOwned, ConfigureAlone };

// Gives 0 also when the saver's own window is the active one, so any other result is not the
// saver.
HWND ActiveDialog()
{
    HWND active = GetActiveWindow();
    return active != SaverHost.SaverWindowHandle ? active : 0;
}

MSG F1For(HWND window)
{
    MSG message{};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = VK_F1;
    return message;
}

} // namespace

class ProgramEntryTest : public SaverRunTest {
protected:
    // A window of another program that is active when the entry starts.
    static HWND MakeActiveWindow()
    {
        WNDCLASS plain{};
        plain.lpfnWndProc = DefWindowProc;
        plain.lpszClassName = "Other";
        EXPECT_TRUE(RegisterClass(&plain));
        HWND other = CreateWindowEx(0, "Other", "other", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50, 0,
                                    0, 0, nullptr);
        EXPECT_NE(other, 0);
        // The entry has to find this window active: "/c" must make it the dialog's owner, while ""
        // must open a dialog without one.
        SetActiveWindow(other);
        return other;
    }
};

TEST_F(ProgramEntryTest, TheWholeCommandLineChoosesTheMode)
{
    struct Case {
        const char* commandLine;
        Expect expect;
    };
    const Case cases[] = {
        {"/s", Expect::Saver},
        {"-s", Expect::Saver},
        {"s", Expect::Saver},
        {"/S", Expect::Saver},
        {"-S", Expect::Saver},
        {"S", Expect::Saver},
        {"/c", Expect::ConfigureOwned},
        {"-C", Expect::ConfigureOwned},
        {"c", Expect::ConfigureOwned},
        {"", Expect::ConfigureAlone},
        {" /s", Expect::ConfigureAlone},
        {"/s ", Expect::ConfigureAlone},
        {"/s x", Expect::ConfigureAlone},
        {"/sx", Expect::ConfigureAlone},
        {"/a", Expect::ConfigureAlone},
        {"-c -s", Expect::ConfigureAlone},
    };
    for (const Case& c : cases) {
        Restart();
        HWND other = MakeActiveWindow();
        // Starts as something other than 0, so that ConfigureAlone fails if the queued step never
        // runs and leaves it unset.
        HWND owner = 0xFFFF;
        At(100, [&owner] {
            HWND dialog = ActiveDialog();
            owner = dialog != 0 && dialog != SaverHost.SaverWindowHandle ? GetParent(dialog) : 0;
            if (SaverHost.SaverWindowHandle != 0)
                PressKey(VK_SPACE);
            else
                PressKey(VK_ESCAPE);
        });
        std::int16_t exitCode = RunSaver(c.commandLine);
        if (c.expect == Expect::Saver) {
            EXPECT_EQ(exitCode, 0) << c.commandLine;
            // The handle keeps its value after the run, which shows that a saver window was made.
            EXPECT_NE(SaverHost.SaverWindowHandle, 0) << c.commandLine;
        } else {
            EXPECT_EQ(exitCode, 1) << c.commandLine;
            EXPECT_EQ(SaverHost.SaverWindowHandle, 0) << c.commandLine;
            EXPECT_EQ(owner, c.expect == Expect::ConfigureOwned ? other : 0) << c.commandLine;
        }
    }
}

TEST_F(ProgramEntryTest, ConfigurationEndsWithOneWhetherConfirmedOrCancelled)
{
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        Restart();
        At(100, [key] {
            EXPECT_NE(ActiveDialog(), 0);
            PressKey(key);
        });
        EXPECT_EQ(RunSaver("/c"), 1);
    }
}

TEST_F(ProgramEntryTest, SaverModeEndsAtOnceWithZeroWhenItCannotStart)
{
    // Another copy of the module runs: nothing is registered or created.
    WNDCLASS found{};
    // The second argument is the previous instance; a value other than null says that another copy
    // is running.
    EXPECT_EQ(NimbrelMain(instance, instance, "/s", SW_SHOWNORMAL), 0);
    EXPECT_EQ(SaverHost.SaverWindowHandle, 0);
    EXPECT_FALSE(GetClassInfo(instance, "WindowsScreenSaverClass", &found));

    for (Failure failure : {Failure::RegisterClass, Failure::CreateWindowEx}) {
        Restart();
        InjectFailure(failure, 0, -1);
        EXPECT_EQ(RunSaver(), 0);
        EXPECT_EQ(SaverHost.SaverWindowHandle, 0);
        // The run ended at 0 ms, before any time had passed.
        EXPECT_EQ(endedAtMs, 0u);
    }
}

TEST_F(ProgramEntryTest, ConfigurationWithoutItsProcedureInstanceEndsWithZero)
{
    InjectFailure(Failure::MakeProcInstance, 1, 1); // the first one is the F1 hook's
    EXPECT_EQ(RunSaver("/c"), 0);
    EXPECT_EQ(endedAtMs, 0u);
}

TEST_F(ProgramEntryTest, TheHelpHookLastsTheRunAndIsRemovedAtItsEnd)
{
    At(100, [] {
        EXPECT_NE(SaverHost.HelpMessage, 0);
        MSG f1 = F1For(SaverHost.SaverWindowHandle);
        EXPECT_TRUE(CallMessageFilter(&f1, MSGF_DIALOGBOX));
        EXPECT_EQ(std::string(LoadedTexts.SaverSection), "Screen Saver.Nimbrel");
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
    // With the hook gone nothing looks at the message, so a made-up window handle will do.
    MSG f1 = F1For(1);
    EXPECT_FALSE(CallMessageFilter(&f1, MSGF_DIALOGBOX));
}

TEST_F(ProgramEntryTest, WithoutTheHelpMessageBothModesStillRun)
{
    for (const char* commandLine : {"/s", "/c"}) {
        Restart();
        InjectFailure(Failure::RegisterWindowMessage, 0, -1);
        At(100, [] {
            EXPECT_EQ(SaverHost.HelpMessage, 0);
            // Without a registered help message no hook is set up, so F1 passes unfiltered in both
            // modes.
            EXPECT_EQ(SaverHost.HookInstance, nullptr);
            MSG f1 = F1For(GetActiveWindow());
            EXPECT_FALSE(CallMessageFilter(&f1, MSGF_DIALOGBOX));
            PressKey(SaverHost.SaverWindowHandle != 0 ? VK_SPACE : VK_ESCAPE);
        });
        // Character 1 is the letter behind the slash: "/s" expects 0 and "/c" expects 1.
        EXPECT_EQ(RunSaver(commandLine), commandLine[1] == 's' ? 0 : 1);
    }
}
