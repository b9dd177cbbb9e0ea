/*
 * Asks WinHelp for topics of a help file registered as a module resource and checks the viewer
 * window that results. A shown viewer becomes the active window, so the tests find it through
 * GetActiveWindow; when nothing is shown, the caller activated in SetUp must still be active. Key
 * presses and posted closes go through the queue, so Pump runs before their effect is checked.
 */
#include "platform/display/encoders/png_writer.h"
#include "platform/gdi/painter.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "tests/platform/user/window_test_support.h"

#include <filesystem>
#include <string>

namespace {

const HelpTopic topics[] = {
    {42, "Passwords",
     "A password keeps others out while the screen saver runs.\n\nType it twice to set it."},
};
// The name is lower case here while one test asks for VIEWER.HLP, so the lookup has to ignore
// case.
const HelpResource helpFiles[] = {{"viewer.hlp", topics, 1}};
const ModuleResources helpModule = {"HELPTEST", "help test", nullptr, 0, nullptr, 0, helpFiles, 1};

class HelpWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterModule(helpModule);
        caller = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100);
        SetActiveWindow(caller);
    }

    static std::string TextOf(HWND window)
    {
        char text[128] = {};
        GetWindowText(window, text, sizeof text);
        return text;
    }

    HWND caller = 0;
};

TEST_F(HelpWindowTest, KnownTopicOpensAWindowWithItsTitleAndReturnsAtOnce)
{
    EXPECT_NE(WinHelp(caller, "VIEWER.HLP", HELP_CONTEXT, 42), 0);
    HWND help = GetActiveWindow();
    ASSERT_NE(help, caller);
    EXPECT_TRUE(IsWindowVisible(help));
    EXPECT_EQ(TextOf(help), "Passwords");
    Pump();
    const Surface* surface = TopLevelSurface(help);
    ASSERT_NE(surface, nullptr);
    RECT client{};
    GetClientRect(help, &client);
    EXPECT_GT(client.right, 300); // room for a line of text
    int black = static_cast<int>(
        std::count(surface->pixels.begin(), surface->pixels.end(), StaticColour::Black));
    EXPECT_GT(black, 300); // the text, besides the frame
    std::filesystem::path file =
        std::filesystem::path(NIMBREL_BINARY).parent_path() / "help_window_sample.png";
    EXPECT_TRUE(WritePng(*surface, TheSystemPalette(), file.string().c_str()));
}

TEST_F(HelpWindowTest, UnknownTopicOrFileShowsNothingAndReturnsZero)
{
    // Each request breaks one thing at a time: the topic number, the file name, then no file name
    // at all.
    EXPECT_EQ(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 9000), 0);
    EXPECT_EQ(WinHelp(caller, "other.hlp", HELP_CONTEXT, 42), 0);
    EXPECT_EQ(WinHelp(caller, nullptr, HELP_CONTEXT, 42), 0);
    EXPECT_EQ(GetActiveWindow(), caller);
}

TEST_F(HelpWindowTest, ViewerThatCannotBeMadeGivesZero)
{
    // The failure hits one window creation and is then spent, which is why the same request
    // succeeds below.
    InjectFailure(Failure::CreateWindowEx);
    EXPECT_EQ(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0);
    EXPECT_EQ(GetActiveWindow(), caller);
    EXPECT_NE(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0); // the next request may succeed
}

TEST_F(HelpWindowTest, QuitClosesTheViewerAndAskingAgainOpensAFreshOne)
{
    ASSERT_NE(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0);
    HWND help = GetActiveWindow();
    EXPECT_NE(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0);
    EXPECT_EQ(GetActiveWindow(), help); // one viewer, shown again
    EXPECT_NE(WinHelp(caller, "viewer.hlp", HELP_QUIT, 0), 0);
    EXPECT_FALSE(IsWindow(help));
    EXPECT_NE(WinHelp(caller, "viewer.hlp", HELP_QUIT, 0), 0); // nothing left to close
    // The earlier handle is dead by now, so this request has to build a new window, not show the
    // old one.
    EXPECT_NE(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0);
    EXPECT_TRUE(IsWindowVisible(GetActiveWindow()));
}

TEST_F(HelpWindowTest, EscapeOrCloseTakesTheViewerAway)
{
    ASSERT_NE(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0);
    HWND help = GetActiveWindow();
    PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(IsWindow(help));

    ASSERT_NE(WinHelp(caller, "viewer.hlp", HELP_CONTEXT, 42), 0);
    help = GetActiveWindow();
    // Posted, not sent, so the close is handled inside Pump as a choice from the system menu would
    // be.
    PostMessage(help, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(help));
    // The viewer went away by itself, so a quit must cope with a window that is already gone and
    // still report success.
    EXPECT_NE(WinHelp(caller, "viewer.hlp", HELP_QUIT, 0), 0);
}

TEST_F(HelpWindowTest, TextTallerThanTheScreenScrollsWithTheKeys)
{
    static std::string longText;
    for (int i = 0; i < 200; ++i) {
        longText += "Line " + std::to_string(i) + "\n";
    }
    // The topic keeps a raw pointer into the text, so c_str() is taken after the loop: appending
    // may move the buffer.
    static const HelpTopic longTopic[] = {{7, "Long", longText.c_str()}};
    static const HelpResource longFile[] = {{"long.hlp", longTopic, 1}};
    static const ModuleResources longModule = {"LONG", "long", nullptr, 0, nullptr, 0, longFile, 1};
    RegisterModule(longModule);

    ASSERT_NE(WinHelp(caller, "long.hlp", HELP_CONTEXT, 7), 0);
    HWND help = GetActiveWindow();
    RECT outer{};
    GetWindowRect(help, &outer);
    EXPECT_LE(outer.bottom - outer.top, ScreenHeight());
    Pump();
    // Kept as a value, because the surface is painted over when the text scrolls.
    SurfacePixels top = TopLevelSurface(help)->pixels;
    PressKey(VK_NEXT);
    Pump();
    EXPECT_NE(TopLevelSurface(help)->pixels, top);
    PressKey(VK_HOME);
    Pump();
    // Home must restore the first picture pixel for pixel, so scrolling may leave no remains
    // behind.
    EXPECT_EQ(TopLevelSurface(help)->pixels, top);
}

} // namespace
