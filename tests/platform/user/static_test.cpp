/*
 * Checks static controls through messages and window calls: the dialog code they answer, how an
 * icon control stores and sizes itself to its icon, and how a text control refuses icons and
 * changes its text.
 */
#include "tests/platform/user/control_fixture.h"

namespace control_test {
namespace {

class StaticTest : public ControlTest {};

TEST_F(StaticTest, IsStaticToTheDialogManager)
{
    EXPECT_EQ(SendMessage(Make("STATIC", "Label", SS_LEFT), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, IconControlKeepsItsIconAndTakesTheIconsSize)
{
    // Made with no size of its own, so the 32 x 32 below can only come from the icon.
    const HWND icon = Make("STATIC", "", SS_ICON, 0, 0, 108);
    const HICON exclamation = LoadIcon(0, IDI_EXCLAMATION);
    const HICON hand = LoadIcon(0, IDI_HAND);
    // The answer is the icon held before, hence 0 the first time.
    EXPECT_EQ(SendMessage(icon, STM_SETICON, exclamation, 0), 0);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), exclamation);
    EXPECT_EQ(SendMessage(icon, STM_SETICON, hand, 0), exclamation);
    RECT area;
    GetClientRect(icon, &area);
    EXPECT_EQ(area.right - area.left, 32);
    EXPECT_EQ(area.bottom - area.top, 32);
    RECT outer;
    GetWindowRect(icon, &outer);
    POINT corner{outer.left, outer.top};
    ScreenToClient(parent, &corner);
    EXPECT_EQ(corner.x, 10) << "it stays where it was put";
    EXPECT_EQ(corner.y, 10);
}

TEST_F(StaticTest, TextControlTakesNoIcon)
{
    const HWND label = Make("STATIC", "Label", SS_LEFT);
    // A first icon that was accepted would also answer 0, so STM_GETICON has to show that nothing
    // was kept.
    EXPECT_EQ(SendMessage(label, STM_SETICON, LoadIcon(0, IDI_HAND), 0), 0);
    EXPECT_EQ(SendMessage(label, STM_GETICON, 0, 0), 0);
}

TEST_F(StaticTest, TextCanBeReplaced)
{
    const HWND label = Make("STATIC", "Old", SS_LEFT);
    SetWindowText(label, "New");
    char text[16] = {};
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, "New");
}

} // namespace
} // namespace control_test
