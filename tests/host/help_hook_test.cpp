/*
 * Checks how the message filter hook turns F1 pressed in a dialog into the registered help
 * message. Each test calls the hook function directly with a hand-built MSG, then looks in the
 * queue for the help message. The fixture nests three windows, so a key aimed at the innermost one
 * shows whether the hook climbs all the way to the dialog.
 */
#include "host/change_password.h"
#include "host/saver_host.h"

#include "platform/api.h"
#include "tests/support/headless_platform.h"
#include "tests/support/saver_records.h"

#include <gtest/gtest.h>

class HelpHookTest : public HeadlessPlatformTest {
protected:
    void SetUp() override
    {
        HeadlessPlatformTest::SetUp();
        ResetSaverRecords();
        SaverHost.HelpMessage = RegisterWindowMessage("Screen Saver.Nimbrel");
        WNDCLASS plain{};
        plain.lpfnWndProc = DefWindowProc;
        plain.lpszClassName = "Plain";
        ASSERT_TRUE(RegisterClass(&plain));
        dialog = CreateWindowEx(0, "Plain", "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                                0, nullptr);
        // Sits between dialog and control: a hook that posted to the direct parent would reach
        // this window, and the check on the dialog would fail.
        group = CreateWindowEx(0, "Plain", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, dialog, 0, 0,
                               nullptr);
        control = CreateWindowEx(0, "Plain", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, group, 0, 0,
                                 nullptr);
    }
    LRESULT Filter(std::int16_t code, HWND window, UINT message, WPARAM key)
    {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = key;
        return HELPMESSAGEFILTERHOOKFUNCTION(code, 0, FarPointer(&msg));
    }

    bool HelpPostedTo(HWND window)
    {
        // The message is removed when found, so a second check succeeds only if the hook has
        // posted again.
        MSG posted{};
        return PeekMessage(&posted, window, SaverHost.HelpMessage, SaverHost.HelpMessage,
                           PM_REMOVE);
    }

    HWND dialog = 0;
    HWND group = 0;
    HWND control = 0;
};

TEST_F(HelpHookTest, F1InADialogBecomesTheHelpMessageOfTheDialogWindow)
{
    ASSERT_NE(control, 0);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, control, WM_KEYDOWN, VK_F1), 1);
    EXPECT_TRUE(HelpPostedTo(dialog));
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, dialog, WM_KEYDOWN, VK_F1), 1);
    EXPECT_TRUE(HelpPostedTo(dialog));
}

TEST_F(HelpHookTest, EverythingElseGoesOnOrIsLeftAlone)
{
    // A filter installed before ours sees what ours passes on.
    static int seen = 0;
    seen = 0;
    HOOKPROC earlier = [](std::int16_t, WPARAM, LPARAM) -> LRESULT {
        ++seen;
        return 7;
    };
    SaverHost.PreviousHook = SetWindowsHook(WH_MSGFILTER, earlier);
    // Passing on goes through PreviousHook, so it has to name the counting filter itself, not the
    // one SetWindowsHook found before it.
    SaverHost.PreviousHook = earlier;
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, control, WM_KEYDOWN, VK_F4), 7);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, control, WM_KEYUP, VK_F1), 7);
    EXPECT_EQ(Filter(MSGF_DIALOGBOX, 0, WM_KEYDOWN, VK_F1), 7); // F1 without a window
    EXPECT_EQ(Filter(-1, control, WM_KEYDOWN, VK_F1), 7);
    EXPECT_EQ(seen, 4);
    // Menus, scroll bars, moving and sizing: 0, and not passed on.
    EXPECT_EQ(Filter(MSGF_MENU, control, WM_KEYDOWN, VK_F1), 0);
    EXPECT_EQ(seen, 4);
    // With window 0, PeekMessage looks at all windows of the thread, so this covers every call
    // above.
    EXPECT_FALSE(HelpPostedTo(0));
}
