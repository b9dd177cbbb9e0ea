/*
 * Checks how activation and focus move between windows and which messages announce it. Tests
 * create windows, clear testLog so that creation messages do not count, cause a change and compare
 * the logged messages with the state the API reports. Deactivation begins with WM_NCACTIVATE, and
 * a window that answers it with 0 stops the change there. Clicks are queued and take effect only
 * when Pump runs.
 */
#include "platform/user/scripted_input.h"
#include "window_test_support.h"

namespace {

using ActivationTest = WindowTest;

// The window answers WM_NCACTIVATE(FALSE) with 0: it will not let go.
void RefuseDeactivation(HWND refusing)
{
    // Only this window's WM_NCACTIVATE with FALSE gets an answer here. Every other message yields
    // nullopt, so activating the window is not refused.
    testLog.respond = [refusing](HWND window, UINT message, WPARAM wParam,
                                 LPARAM) -> std::optional<LRESULT> {
        if (window == refusing && message == WM_NCACTIVATE && wParam == FALSE)
            return 0;
        return std::nullopt;
    };
}

TEST_F(ActivationTest, LosingTheActivationSendsItsMessagesInOrder)
{
    HWND window = MakeFullscreen();
    testLog.messages.clear();
    InputDeactivateApp();
    // The list passed to Only selects messages and says nothing of their order. The expected
    // vector does: WM_KILLFOCUS comes before WM_ACTIVATEAPP.
    EXPECT_EQ(Only(window, {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}),
              (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_ACTIVATEAPP}));
    EXPECT_EQ(Logged(window, WM_ACTIVATE).at(0).wParam, WA_INACTIVE);
    EXPECT_EQ(Logged(window, WM_ACTIVATEAPP).at(0).wParam, FALSE);
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);

    testLog.messages.clear();
    ClickAt(10, 10); // a click brings it back, when it is read
    Pump();
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(Logged(window, WM_ACTIVATE).at(0).wParam, WA_CLICKACTIVE);
    EXPECT_EQ(GetFocus(), window);
}

TEST_F(ActivationTest, WindowThatRefusesWithWmNcActivateStaysActive)
{
    HWND saver = MakeFullscreen();
    RefuseDeactivation(saver);
    testLog.messages.clear();
    InputDeactivateApp();
    // After the refusal none of the later messages may be sent, as the window would otherwise
    // believe it had lost the activation.
    EXPECT_EQ(Only(saver, {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP}),
              std::vector<UINT>{WM_NCACTIVATE});
    EXPECT_EQ(GetActiveWindow(), saver);
    EXPECT_EQ(GetFocus(), saver);

    HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_EQ(GetActiveWindow(), saver) << "a new window does not take it either";
    // Both calls report failure with 0, and the focus stays because moving it to another top-level
    // window would need the activation to move first.
    EXPECT_EQ(SetActiveWindow(other), 0);
    EXPECT_EQ(SetFocus(other), 0);
    EXPECT_EQ(GetFocus(), saver);

    // Hiding or destroying the window takes the activation away regardless.
    DestroyWindow(saver);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(ActivationTest, FocusMovesWithKillThenSetFocus)
{
    HWND parent = MakeFullscreen();
    HWND first = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    HWND second = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, parent);
    // SetFocus returns the window that had the focus before, here the parent, which got it with
    // its activation.
    EXPECT_EQ(SetFocus(first), parent);
    testLog.messages.clear();
    EXPECT_EQ(SetFocus(second), first);
    ASSERT_EQ(testLog.messages.size(), 2u);
    EXPECT_EQ(testLog.messages[0].window, first);
    EXPECT_EQ(testLog.messages[0].message, WM_KILLFOCUS);
    // Each message names the other party: the loser learns who gets the focus, the winner who had
    // it.
    EXPECT_EQ(testLog.messages[0].wParam, second);
    EXPECT_EQ(testLog.messages[1].window, second);
    EXPECT_EQ(testLog.messages[1].message, WM_SETFOCUS);
    EXPECT_EQ(testLog.messages[1].wParam, first);
    EXPECT_EQ(GetFocus(), second);

    EnableWindow(first, FALSE);
    EXPECT_EQ(SetFocus(first), 0) << "a disabled window cannot take the focus";
    EXPECT_EQ(GetFocus(), second);
}

TEST_F(ActivationTest, ClosingAnOwnedWindowGivesTheActivationBackToItsOwner)
{
    HWND background = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND owned = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
    // Makes background the window that was active just before owned. Going back to the previous
    // window would pick it, so the test can tell that rule from giving the activation to the
    // owner.
    SetActiveWindow(background);
    SetActiveWindow(owned);
    testLog.messages.clear();
    DestroyWindow(owned);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_EQ(Only(owner, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    // The activation must not even pass through background on its way to the owner.
    EXPECT_TRUE(MessagesTo(background).empty());
}

TEST_F(ActivationTest, TopmostWindowsStayAboveTheOthers)
{
    HWND topmost = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, WS_EX_TOPMOST);
    HWND ordinary = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Created without WS_EX_TOPMOST, so any place above the ordinary window comes from its owner.
    HWND owned = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, topmost);
    // Activating the ordinary window would normally bring it to the front, which must not lift it
    // above topmost ones.
    SetActiveWindow(ordinary);
    Pump();
    testLog.messages.clear();
    // The point (70,70) lies in topmost and ordinary but outside the 50 by 50 owned window, while
    // (10,10) lies in all three. Each click goes to the uppermost window at its point, which
    // reveals the stacking order.
    ClickAt(70, 70);
    ClickAt(10, 10);
    Pump();
    EXPECT_EQ(Logged(topmost, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Logged(owned, WM_LBUTTONDOWN).size(), 1u) << "owned by a topmost window, so above";
    EXPECT_TRUE(Logged(ordinary, WM_LBUTTONDOWN).empty());
}

} // namespace
