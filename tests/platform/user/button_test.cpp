/*
 * Sends mouse, keyboard and button messages straight to BUTTON controls, then checks what they
 * answer, what state they hold and what they report to their parent. Each test makes its control
 * with Make as a child of the fixture's logging window and reads the reports back through Logged
 * or Notifications. Since everything goes through SendMessage, an effect is complete when the next
 * line checks it, and no message loop runs.
 */
#include "tests/platform/user/control_fixture.h"

namespace control_test {
namespace {

class ButtonTest : public ControlTest {
protected:
    // The points are client coordinates. The default (5, 5) lies inside the 80 by 20 control that
    // Make creates unless told otherwise.
    void Click(HWND button, LPARAM down = Point(5, 5), LPARAM up = Point(5, 5))
    {
        SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, down);
        SendMessage(button, WM_LBUTTONUP, 0, up);
    }
};

struct DialogCodeCase {
    DWORD style;
    LRESULT code;
};

TEST_F(ButtonTest, EachStyleAnswersItsDialogCode)
{
    const DialogCodeCase cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const DialogCodeCase& c : cases) {
        const HWND button = Make("BUTTON", "b", c.style);
        EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        // Destroyed before the next round, since the buttons share the parent, the place and the
        // id 42.
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, PressAndReleaseInsideSendsClickedWithIdAndHandle)
{
    const HWND button = Make("BUTTON", "OK", BS_PUSHBUTTON, 80, 20, 7);
    Click(button);
    const auto commands = Logged(WM_COMMAND);
    // A fatal check, because the lines below read commands[0].
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 7);
    // The handle travels in the low word and the code in the high word, which leaves wParam for
    // the id alone.
    EXPECT_EQ(commands[0].lParam, MAKELPARAM(button, BN_CLICKED));
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(ButtonTest, ReleaseOutsideIsNoClick)
{
    const HWND button = Make("BUTTON", "OK", BS_PUSHBUTTON);
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
    // 200 is beyond the right edge of the 80 wide button.
    SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, Point(200, 5));
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004, 0) << "no longer drawn pushed";
    SendMessage(button, WM_LBUTTONUP, 0, Point(200, 5));
    EXPECT_TRUE(Logged(WM_COMMAND).empty());
    // The capture must end even without a click, or later mouse input would still go to the
    // button.
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ButtonTest, SpaceClicksOnRelease)
{
    const HWND button = Make("BUTTON", "OK", BS_PUSHBUTTON);
    SetFocus(button);
    SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & 0x0004, 0) << "pushed while held";
    EXPECT_TRUE(Logged(WM_COMMAND).empty());
    SendMessage(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Notifications(button), std::vector<WORD>{BN_CLICKED});
}

TEST_F(ButtonTest, AutomaticCheckBoxTogglesAndKeepsAValueGiven)
{
    const HWND box = Make("BUTTON", "Shifted", BS_AUTOCHECKBOX);
    Click(box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    Click(box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
    // The saver sets a check box to whatever its file held.
    SendMessage(box, BM_SETCHECK, 5, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 5);
    Click(box);
    // A click clears any nonzero value here: 5 goes to 0, not to 6 or 1.
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
    // Three clicks, three notifications: BM_SETCHECK sends none of its own.
    EXPECT_EQ(Notifications(box).size(), 3u);
}

TEST_F(ButtonTest, PlainPushButtonAndGroupBoxDoNotCheckThemselves)
{
    const HWND push = Make("BUTTON", "OK", BS_PUSHBUTTON);
    Click(push);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
    const HWND group = Make("BUTTON", "Effects", BS_GROUPBOX, 80, 20, 9);
    Click(group);
    // Notifications filters by handle, so the click that the push button reported is not counted.
    EXPECT_TRUE(Notifications(group).empty()) << "a group box takes no clicks";
}

TEST_F(ButtonTest, DisabledButtonIgnoresMouseAndSpace)
{
    const HWND button = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_DISABLED);
    // Sent messages bypass the routing that keeps real input from a disabled window, so the button
    // itself has to refuse them.
    Click(button);
    SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(button, WM_KEYUP, VK_SPACE, 0);
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Logged(WM_COMMAND).empty());
}

TEST_F(ButtonTest, SetStyleSwitchesBetweenPushAndDefaultPush)
{
    const HWND button = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP);
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // The low four bits hold the kind of button; WS_TABSTOP lies above them.
    EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & 0x0F, static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_NE(GetWindowLong(button, GWL_STYLE) & WS_TABSTOP, 0) << "other bits kept";
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonTest, StateReportsCheckPushAndFocus)
{
    const HWND box = Make("BUTTON", "x", BS_AUTOCHECKBOX);
    SendMessage(box, BM_SETCHECK, 1, 0);
    SendMessage(box, BM_SETSTATE, 1, 0);
    SetFocus(box);
    EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0), 0x0001 | 0x0004 | 0x0008);
    SetFocus(parent);
    // The push goes along with the focus: 0x000D falls to 0x0001, and only the check is left.
    EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0), 0x0001) << "losing the focus lifts it";
}

} // namespace
} // namespace control_test
