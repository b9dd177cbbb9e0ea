/*
 * Drives a window's system menu through its own input loop and checks which WM_SYSCOMMAND messages
 * come out, which items can be chosen and how the popup changes the window's pixels. The fixture
 * makes a window with a system menu, gives it activation and focus, and pumps before the test
 * begins. A test then supplies all its input first and only afterwards calls TrackSystemMenu or
 * Pump, so the keys or clicks are already waiting when the menu opens. SystemCommands reads the
 * outcome from the message log, and hookLog carries what the message filter saw while the menu was
 * up.
 */
#include "platform/user/menu.h"

#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/frame.h"
#include "tests/platform/user/window_test_support.h"

#include <vector>

namespace {

// Serves both as the state to set and as the earlier state EnableMenuItem is expected to report,
// so both bits have to come back together.
constexpr UINT unavailable = MF_GRAYED | MF_DISABLED;

struct HookLog {
    std::vector<std::int16_t> codes;
    SurfacePixels pixelsWhileOpen; // the window's surface at the first menu message
    HWND window = 0;
};

// Global because the hook is a plain function with no argument through which a test could pass its
// own state. SetUp empties it.
HookLog hookLog;

LRESULT RecordingFilter(std::int16_t code, WPARAM, LPARAM lParam)
{
    hookLog.codes.push_back(code);
    const MSG* message = FarPointerAs<const MSG>(lParam);
    // The empty() check keeps the first picture only. Without it a later message would replace it,
    // perhaps with pixels from another stage of the menu.
    if (code == MSGF_MENU && hookLog.pixelsWhileOpen.empty() && message != nullptr) {
        hookLog.pixelsWhileOpen = TopLevelSurface(hookLog.window)->pixels;
    }
    // Zero lets the message go on to the menu; a nonzero answer would claim it, and the Escape
    // that ends the menu would be lost.
    return 0;
}

class SystemMenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        hookLog = HookLog{};
        window = MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 80, 300, 200, 0,
                            WS_EX_DLGMODALFRAME);
        ASSERT_NE(window, 0);
        SetActiveWindow(window);
        SetFocus(window);
        // Pumping here gets creation and activation over with, so a test's first pixel copy and
        // its queued keys start from a settled window.
        Pump();
        hookLog.window = window;
    }

    void PostKeys(std::initializer_list<WPARAM> keys)
    {
        // Posted, not sent: the messages wait in the queue until the menu's loop takes them. The
        // lParam of 1 is a repeat count of one.
        for (WPARAM key : keys) {
            PostMessage(window, WM_KEYDOWN, key, 1);
            PostMessage(window, WM_KEYUP, key, 1);
        }
    }

    std::vector<WPARAM> SystemCommands() const
    {
        std::vector<WPARAM> commands;
        for (const LoggedMessage& logged : Logged(window, WM_SYSCOMMAND)) {
            commands.push_back(logged.wParam);
        }
        return commands;
    }

    // The middle of item `index` of the open popup, on the screen.
    POINT ItemOnScreen(int index) const
    {
        int itemHeight = TextLineHeight() + 4;
        // Counts from the client origin, where the popup is expected to begin: 2 pixels down, then
        // whole items, then half an item. With a text line of 16 an item is 20 high, so item 1 has
        // its middle at 2 + 20 + 10 = 32.
        POINT at{10, static_cast<std::int16_t>(2 + index * itemHeight + itemHeight / 2)};
        ClientToScreen(window, &at);
        return at;
    }

    // The middle of the system-menu box, on the screen.
    POINT BoxOnScreen() const
    {
        // The box is relative to the window's outer corner, not to its client area, so
        // GetWindowRect supplies the offset. A box from 4 to 24 in a window at 100 would give x =
        // 114.
        RECT box = SystemMenuBoxOf(window);
        EXPECT_LT(box.left, box.right);
        RECT outer{};
        GetWindowRect(window, &outer);
        return POINT{static_cast<std::int16_t>(outer.left + (box.left + box.right) / 2),
                     static_cast<std::int16_t>(outer.top + (box.top + box.bottom) / 2)};
    }

    HWND window = 0;
};

TEST_F(SystemMenuTest, WindowGetsItsOwnCopyAndRevertGivesTheDefaultBack)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    // EnableMenuItem answers with the state before the call: the first call finds the item
    // enabled, the second finds what the first one set. An unknown item and an unknown menu both
    // give -1.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | unavailable), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | unavailable), unavailable);
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(0x7777, SC_CLOSE, MF_GRAYED), -1);

    EXPECT_EQ(GetSystemMenu(window, TRUE), 0);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_ENABLED), -1); // the copy is gone
    HMENU fresh = GetSystemMenu(window, FALSE);
    EXPECT_EQ(EnableMenuItem(fresh, SC_CLOSE, MF_ENABLED), MF_ENABLED);
    EXPECT_EQ(GetSystemMenu(0x7777, FALSE), 0);
}

TEST_F(SystemMenuTest, ADestroyedWindowTakesItsCopyAlong)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    EnableMenuItem(menu, SC_CLOSE, unavailable);
    DestroyWindow(window);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_ENABLED), -1);
}

TEST_F(SystemMenuTest, ChoosingCloseSendsScCloseAndGrayedItemsCannotBeChosen)
{
    // The menu opens on Move, which is grayed: Enter there does nothing.
    PostKeys({VK_RETURN, VK_DOWN, VK_RETURN});
    // Enter on grayed Move leaves the menu open, Down goes on to Close, and the second Enter
    // chooses it, hence exactly one command.
    TrackSystemMenu(window);
    EXPECT_EQ(SystemCommands(), std::vector<WPARAM>{SC_CLOSE});
    EXPECT_FALSE(IsWindow(window)); // the default handling closed it
}

TEST_F(SystemMenuTest, GrayedCloseIsNotChosenByEnterOrItsLetter)
{
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
    // Escape has to come last: neither Enter nor the letter may end the menu here, so nothing else
    // would let TrackSystemMenu return.
    PostKeys({VK_DOWN, VK_RETURN, 'C', VK_ESCAPE});
    TrackSystemMenu(window);
    EXPECT_TRUE(SystemCommands().empty());
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(SystemMenuTest, MnemonicLetterChoosesItsItem)
{
    PostKeys({'C'});
    TrackSystemMenu(window);
    EXPECT_EQ(SystemCommands(), std::vector<WPARAM>{SC_CLOSE});
}

TEST_F(SystemMenuTest, PopupIsDrawnWhileOpenAndWhatItCoveredComesBack)
{
    SetWindowsHook(WH_MSGFILTER, RecordingFilter);
    // Copied before the menu opens, to be compared with the picture taken while it is open and
    // with the surface after it has closed.
    SurfacePixels before = TopLevelSurface(window)->pixels;
    PostKeys({VK_ESCAPE});
    TrackSystemMenu(window);
    ASSERT_FALSE(hookLog.codes.empty());
    EXPECT_EQ(hookLog.codes.front(), MSGF_MENU);
    EXPECT_NE(hookLog.pixelsWhileOpen, before);
    EXPECT_EQ(TopLevelSurface(window)->pixels, before);
    EXPECT_TRUE(SystemCommands().empty());
}

TEST_F(SystemMenuTest, AltSpaceOpensTheMenuThroughTheDefaultWindowProcedure)
{
    PressKeyWith(VK_MENU, VK_SPACE);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    Pump();
    // The logged SC_KEYMENU shows that the keystroke went through a system command before the menu
    // opened; SC_CLOSE is the choice made in it.
    EXPECT_EQ(SystemCommands(), (std::vector<WPARAM>{SC_KEYMENU, SC_CLOSE}));
}

TEST_F(SystemMenuTest, ClickOnTheSystemMenuBoxOpensItAndAClickOnCloseChooses)
{
    POINT box = BoxOnScreen();
    ClickAt(box.x, box.y);
    // Item 1 is Close, below Move at 0. The point is worked out from the item height, so the popup
    // need not be open yet.
    POINT close = ItemOnScreen(1);
    ClickAt(close.x, close.y);
    Pump();
    EXPECT_EQ(SystemCommands(), (std::vector<WPARAM>{SC_MOUSEMENU, SC_CLOSE}));
}

TEST_F(SystemMenuTest, SecondClickOnTheSystemMenuBoxClosesIt)
{
    POINT box = BoxOnScreen();
    ClickAt(box.x, box.y);
    ClickAt(box.x, box.y);
    Pump();
    EXPECT_EQ(SystemCommands(), std::vector<WPARAM>{SC_MOUSEMENU});
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(SystemMenuTest, ClickOutsideClosesWithoutChoosing)
{
    // Mouse messages carry client coordinates. This point is inside the window but away from the
    // popup at its upper left.
    PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 150));
    PostMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(250, 150));
    TrackSystemMenu(window);
    EXPECT_TRUE(SystemCommands().empty());
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(SystemMenuTest, WindowWithoutSystemMenuHasNoPopup)
{
    // Without WS_SYSMENU there is no menu to track. The queued 'C' would be consumed by a menu
    // loop, so finding it afterwards shows that no loop ran.
    HWND plain = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 60);
    PostMessage(plain, WM_KEYDOWN, 'C', 1);
    TrackSystemMenu(plain); // returns at once: the key stays queued
    MSG message{};
    EXPECT_TRUE(PeekMessage(&message, plain, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

} // namespace
