/*
 * Checks message boxes in two ways: the layout as plain arithmetic, and the modal run with a live
 * window. MessageBox does not return until its box has ended, so a test that has to act on the box
 * books the action before the call. WhenBoxIsUp does this with a callback 50 ticks after the
 * start, which first records the box and its owner's state in `seen` and then runs the test's
 * action. The checks after the call compare that record with what is left once the box is gone.
 */
#include "platform/user/message_box.h"

#include "platform/display/encoders/png_writer.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "tests/platform/user/window_test_support.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

struct BoxSeen {
    HWND box = 0;
    // Starts as TRUE so that a callback that did not run cannot pass for a disabled owner.
    BOOL ownerEnabled = TRUE;
    std::string caption;
    std::vector<std::int16_t> filterCodes;
};

// Shared by the hook, the scheduled callback and the test body; SetUp resets it for each test.
BoxSeen seen;

LRESULT RecordingFilter(std::int16_t code, WPARAM, LPARAM)
{
    seen.filterCodes.push_back(code);
    return 0;
}

class MessageBoxTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        seen = BoxSeen{};
        owner = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 300, 200);
        SetActiveWindow(owner);
    }

    // Runs `action` once the box is up, after noting what is on the screen.
    void WhenBoxIsUp(std::function<void(HWND box)> action)
    {
        // A local copy lets the callback capture the handle itself and not the fixture.
        HWND ownerWindow = owner;
        ScheduleAt(startTick + 50, [ownerWindow, action] {
            // MessageBox gives its caller no handle, so the box is found as the window that is
            // active while it runs.
            seen.box = GetActiveWindow();
            seen.ownerEnabled = IsWindowEnabled(ownerWindow);
            char caption[64] = {};
            GetWindowText(seen.box, caption, sizeof caption);
            seen.caption = caption;
            action(seen.box);
        });
    }

    HWND owner = 0;
};

TEST(MessageBoxLayout, LineFeedsMakeLinesAndTheButtonIsCentredBelow)
{
    MessageBoxLayout one = LayOutMessageBox("Incorrect password", "Nimbrel", MB_OK);
    MessageBoxLayout three =
        LayOutMessageBox("Incorrect password;\n\nTry again.", "Nimbrel", MB_OK);
    EXPECT_EQ(one.text.bottom - one.text.top, TextLineHeight());
    EXPECT_EQ(three.text.bottom - three.text.top, 3 * TextLineHeight());
    EXPECT_EQ(three.clientHeight - one.clientHeight, 2 * TextLineHeight());
    EXPECT_FALSE(one.icon.has_value());
    for (const MessageBoxLayout& layout : {one, three}) {
        EXPECT_GE(layout.button.top, layout.text.bottom);
        // Centred, to the pixel that an odd difference leaves over.
        EXPECT_NEAR(layout.button.left, layout.clientWidth - layout.button.right, 1);
        EXPECT_LT(layout.button.bottom, layout.clientHeight);
        EXPECT_GE(layout.text.left, 0);
        EXPECT_LE(layout.text.right, layout.clientWidth);
    }
}

TEST(MessageBoxLayout, StopIconStandsLeftOfTheTextAndLongTextWraps)
{
    std::string longText;
    for (int i = 0; i < 40; ++i) {
        // Nine characters forty times over make 360, with spaces to break at, so that one line
        // would be too wide.
        longText += "password ";
    }
    MessageBoxLayout layout =
        LayOutMessageBox(longText.c_str(), "Change Password", MB_OK | MB_ICONHAND);
    ASSERT_TRUE(layout.icon.has_value());
    EXPECT_EQ(*layout.icon, StockIcon::Hand);
    EXPECT_GE(layout.text.left, layout.iconAt.x + iconSize);
    EXPECT_GT(layout.text.bottom - layout.text.top, TextLineHeight()); // wrapped
    EXPECT_LE(layout.clientWidth, ScreenWidth());
    // The button has to clear the icon as well as the text, which matters when the text is the
    // shorter of the two.
    EXPECT_GE(layout.button.top, layout.iconAt.y + iconSize);
}

TEST(MessageBoxLayout, BoxIsWideEnoughForALongCaption)
{
    const char* caption = "A caption far longer than the two words of text";
    MessageBoxLayout layout = LayOutMessageBox("Two words", caption, MB_OK);
    // The text is only two words, so the width has to come from the caption.
    EXPECT_GT(layout.clientWidth, MeasureText(caption, TEXT_NOPREFIX).width);
}

TEST_F(MessageBoxTest, EnterEndsTheBoxWithOkAndTheOwnerIsDisabledMeanwhile)
{
    SetWindowsHook(WH_MSGFILTER, RecordingFilter);
    // The key is pressed from inside the box's own loop; pressed before the call, it would find
    // the owner active and no box.
    WhenBoxIsUp([](HWND) { PressKey(VK_RETURN); });
    EXPECT_EQ(MessageBox(owner, "Wrong password.", "Change Password", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_NE(seen.box, owner);
    EXPECT_EQ(seen.caption, "Change Password");
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen.box));
    EXPECT_EQ(GetActiveWindow(), owner);
    // Needed before the next check, because all_of is true for an empty range and would pass if
    // the hook had not run.
    ASSERT_FALSE(seen.filterCodes.empty());
    EXPECT_TRUE(std::all_of(seen.filterCodes.begin(), seen.filterCodes.end(),
                            [](std::int16_t code) { return code == MSGF_MESSAGEBOX; }));
}

TEST_F(MessageBoxTest, EscapeSpaceAndCloseEndItToo)
{
    // With OK as the only button, Enter's alternatives all give IDOK too: Escape, Space, the close
    // command and Alt+F4.
    const std::function<void(HWND)> endings[] = {
        [](HWND) { PressKey(VK_ESCAPE); },
        [](HWND) { PressKey(VK_SPACE); },
        [](HWND box) { PostMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [](HWND) { PressKeyWith(VK_MENU, VK_F4); },
    };
    for (const auto& ending : endings) {
        // Each round books its callback for the same tick, so what the round before left in the
        // schedule is dropped first.
        ClearSchedule();
        WhenBoxIsUp(ending);
        EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_OK), IDOK);
        EXPECT_FALSE(IsWindow(seen.box));
    }
}

TEST_F(MessageBoxTest, ClickOnOkEndsItAndAClickBesideItDoesNot)
{
    WhenBoxIsUp([](HWND box) {
        // Must have the same text, caption and type as the MessageBox call below, since the click
        // points are taken from this layout and not from the box.
        MessageBoxLayout layout = LayOutMessageBox("Text", "Caption", MB_OK);
        // Five pixels left of the button but level with it, so the click misses by its x alone.
        POINT beside{static_cast<std::int16_t>(layout.button.left - 5),
                     static_cast<std::int16_t>(layout.button.top + 5)};
        POINT onButton{static_cast<std::int16_t>((layout.button.left + layout.button.right) / 2),
                       static_cast<std::int16_t>((layout.button.top + layout.button.bottom) / 2)};
        ClientToScreen(box, &beside);
        ClientToScreen(box, &onButton);
        ClickAt(beside.x, beside.y);
        // At 100 the box must still stand after the miss; at 150 the second click ends it. The
        // tick check after the call confirms that it lasted that long.
        ScheduleAt(startTick + 100, [box] { EXPECT_TRUE(IsWindow(box)); });
        ScheduleAt(startTick + 150, [onButton] { ClickAt(onButton.x, onButton.y); });
    });
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_OK), IDOK);
    EXPECT_GE(GetTickCount(), startTick + 150);
}

TEST_F(MessageBoxTest, BoxShowsItsIconTextAndButtonAndIsWrittenForInspection)
{
    WhenBoxIsUp([](HWND box) {
        // Pumps inside the callback so that the box is painted before its pixels are read.
        Pump();
        const Surface* surface = TopLevelSurface(box);
        ASSERT_NE(surface, nullptr);
        std::filesystem::path file =
            std::filesystem::path(NIMBREL_BINARY).parent_path() / "message_box_sample.png";
        EXPECT_TRUE(WritePng(*surface, TheSystemPalette(), file.string().c_str()));
        int red = static_cast<int>(
            std::count(surface->pixels.begin(), surface->pixels.end(), StaticColour::Red));
        EXPECT_GT(red, 200); // the stop icon
        // The callback has to end the box itself, or the MessageBox call below would not return.
        PressKey(VK_RETURN);
    });
    MessageBox(owner, "The passwords you typed do not match.\nType the new password again.",
               "Change Password", MB_OK | MB_ICONHAND);
}

TEST_F(MessageBoxTest, BoxThatCannotBeMadeGivesZeroAndLeavesTheOwnerAlone)
{
    // The failure hits the creation of the box. Zero tells the caller that no button was pressed,
    // and an owner left disabled here would have no box to enable it again.
    InjectFailure(Failure::CreateWindowEx);
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_OK), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxTest, QuitWhileTheBoxIsUpEndsItAndIsPassedOn)
{
    WhenBoxIsUp([](HWND) { PostQuitMessage(7); });
    MessageBox(owner, "Text", "Caption", MB_OK);
    MSG message{};
    // GetMessage answers FALSE only for WM_QUIT. Finding it here shows that the box's loop did not
    // swallow the message, and the exit code 7 has survived in wParam.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.wParam, 7);
}

} // namespace
