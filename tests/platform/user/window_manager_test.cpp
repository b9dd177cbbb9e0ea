/*
 * Checks the rules of window creation, destruction, activation, geometry, text and state through
 * the public calls. LoggingWindowProc records the messages each window gets in testLog, and the
 * tests compare their order and parameters as well as the resulting state. A test that needs
 * another answer sets testLog.respond: a value is the reply, and nullopt leaves the message to the
 * usual handling. Tests that look at one action clear the log just before it, so messages from
 * creation do not count.
 */
#include "platform/user/dialog.h"
#include "window_test_support.h"

#include <cstring>
#include <string>

namespace {

using WindowManagerTest = WindowTest;

TEST_F(WindowManagerTest, CreationRefusedWithMinusOneLeavesNoWindow)
{
    testLog.respond = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Only WM_CREATE is refused. WM_NCCREATE passes, so the window already exists in part and
        // has to be taken down again.
        if (message == WM_CREATE)
            return -1;
        return std::nullopt;
    };
    EXPECT_EQ(MakeFullscreen(), 0);
    ASSERT_FALSE(testLog.messages.empty());
    // The creation returned 0, so the log is the only source for the handle of the refused window.
    HWND refused = testLog.messages.front().window;
    // The refused window still gets both destroy messages, which lets its procedure release what
    // it set up in WM_NCCREATE. No activation message may appear among them.
    EXPECT_EQ(MessagesTo(refused),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(refused));
    EXPECT_EQ(TopLevelSurface(refused), nullptr);
    EXPECT_EQ(GetActiveWindow(), 0);
}

// Memory that runs out while the window is made is a failed creation, with
// no message sent and nothing left in the tree; the next creation works.
TEST_F(WindowManagerTest, MemoryThatRunsOutFailsTheCreationAndLeavesNothing)
{
    InjectFailure(Failure::WindowMemory);
    EXPECT_EQ(MakeFullscreen(), 0);
    EXPECT_TRUE(testLog.messages.empty());
    // The injected failure is used up by the first attempt, so the same call now succeeds.
    HWND made = MakeFullscreen();
    ASSERT_NE(made, 0);
    // No message was logged this time, so the failed handle is worked out from the next one. This
    // holds only while handles are numbered in sequence and a failed attempt uses one up.
    const HWND failed = made - 1; // handles are handed out in turn
    EXPECT_FALSE(IsWindow(failed));
    EXPECT_EQ(TopLevelSurface(failed), nullptr);
    EXPECT_EQ(GetActiveWindow(), made);
    EXPECT_NE(TopLevelSurface(made), nullptr);
}

TEST_F(WindowManagerTest, CreateStructCarriesTheArguments)
{
    struct Seen {
        std::int16_t x, y, cx, cy;
        // A std::string, so the name is copied while the message is being handled and does not
        // depend on the caller's pointer afterwards.
        std::string name;
        DWORD exStyle;
        const void* params;
    } seen{};
    testLog.respond = [&seen](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            const CREATESTRUCT* create = FarPointerAs<const CREATESTRUCT>(lParam);
            seen = Seen{create->x,
                        create->y,
                        create->cx,
                        create->cy,
                        create->lpszName,
                        create->dwExStyle,
                        create->lpCreateParams};
        }
        return std::nullopt;
    };
    // Only its address matters: the creation parameter has to arrive as the same pointer.
    int cookie = 0;
    HWND window = CreateWindowEx(WS_EX_TOPMOST, testClassName, "Hello", WS_POPUP, 3, 4, 50, 60, 0,
                                 0, 0, &cookie);
    ASSERT_NE(window, 0);
    EXPECT_EQ(seen.x, 3);
    EXPECT_EQ(seen.y, 4);
    EXPECT_EQ(seen.cx, 50);
    EXPECT_EQ(seen.cy, 60);
    EXPECT_EQ(seen.name, "Hello");
    EXPECT_EQ(seen.exStyle, WS_EX_TOPMOST);
    EXPECT_EQ(seen.params, &cookie);
    char text[16];
    // The count leaves out the terminating zero, so "Hello" gives 5.
    EXPECT_EQ(GetWindowText(window, text, sizeof text), 5);
    EXPECT_STREQ(text, "Hello");
    ASSERT_NE(TopLevelSurface(window), nullptr);
    EXPECT_EQ(TopLevelSurface(window)->width, 50);
    EXPECT_EQ(TopLevelSurface(window)->height, 60);
}

TEST_F(WindowManagerTest, VisibleTopLevelWindowIsActivatedAndFocusedWhenMade)
{
    HWND window = MakeFullscreen();
    ASSERT_NE(window, 0);
    // Only() filters the log to these kinds and keeps their order, so other messages in between do
    // no harm. The application is told first, then the window, and the focus comes last.
    EXPECT_EQ(
        Only(window, {WM_CREATE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
        (std::vector<UINT>{WM_CREATE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(Logged(window, WM_ACTIVATE).at(0).wParam, WA_ACTIVE);
    EXPECT_EQ(Logged(window, WM_ACTIVATEAPP).at(0).wParam, TRUE);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_TRUE(IsWindowVisible(window));

    // Without WS_VISIBLE the new window is neither activated nor focused, and the first one stays
    // active.
    HWND hidden = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_TRUE(Only(hidden, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}).empty());
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(WindowManagerTest, FailureSwitchesAndBadClasses)
{
    WNDCLASS other{};
    other.lpfnWndProc = LoggingWindowProc;
    other.lpszClassName = "Other";
    InjectFailure(Failure::RegisterClass);
    EXPECT_FALSE(RegisterClass(&other));
    // The same call succeeds at once, which shows that the injected failure applies to one call
    // and left no half-registered class behind.
    EXPECT_TRUE(RegisterClass(&other));
    other.lpszClassName = "TESTWINDOW"; // the same name in another case
    // Class names are compared without regard to case, so this one collides with the class the
    // test windows use.
    EXPECT_FALSE(RegisterClass(&other));

    InjectFailure(Failure::CreateWindowEx);
    EXPECT_EQ(MakeFullscreen(), 0);
    // The failure comes before any message is sent, unlike a refusal in WM_CREATE.
    EXPECT_TRUE(testLog.messages.empty());
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(MakeWindow(WS_CHILD, 0, 0, 1, 1, 0), 0) << "a child needs a parent";

    WNDCLASS found{};
    EXPECT_TRUE(GetClassInfo(0, "testwindow", &found));
    EXPECT_EQ(found.lpfnWndProc, LoggingWindowProc);
    // Looked up in lower case, the class still reports its name as it was registered.
    EXPECT_STREQ(found.lpszClassName, testClassName);
    EXPECT_FALSE(GetClassInfo(0, "NoSuchClass", &found));
}

TEST_F(WindowManagerTest, CloseDestroysTheWindowAndItsChildrenInOrder)
{
    HWND parent = MakeFullscreen();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent);
    testLog.messages.clear();
    // Posted, so nothing happens until Pump delivers it and the default handling of WM_CLOSE
    // destroys the window.
    PostMessage(parent, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    std::vector<std::pair<HWND, UINT>> order;
    for (const LoggedMessage& logged : testLog.messages)
        if (logged.message == WM_DESTROY || logged.message == WM_NCDESTROY)
            order.emplace_back(logged.window, logged.message);
    // WM_DESTROY goes from the parent down, while its children still exist; WM_NCDESTROY comes
    // back up, so the parent's is the last message.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {parent, WM_NCDESTROY}}));
    EXPECT_EQ(GetActiveWindow(), 0);
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(WindowManagerTest, OwnedWindowsGoFirstAndGetParentAnswersTheOwner)
{
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner, 0, 42);
    // A child is passed as the owner on purpose: a popup cannot be owned by a child, so the
    // top-level window above it is used.
    HWND owned = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, child);
    EXPECT_EQ(GetParent(owned), owner) << "a popup's owner is the top-level window";
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetWindowWord(owned, GWW_HWNDPARENT), owner);
    // For a child window the menu argument of the creation call is its identifier, here 42.
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 42);
    testLog.messages.clear();
    DestroyWindow(owner);
    ASSERT_FALSE(testLog.messages.empty());
    // The first message after the call goes to the owned popup, so it is destroyed before its
    // owner begins to go.
    EXPECT_EQ(testLog.messages.front().window, owned);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowManagerTest, FrameAndCaptionTakeTheirPlaceOutsideTheClientArea)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT client;  // for a 200 x 100 window
        POINT origin; // client (0, 0) on the screen, window at (10, 20)
    };
    // A border takes 1 pixel on each side, a dialog frame 4, and a caption 20 more at the top.
    // With border and caption, 200 x 100 leaves 198 x 78, and the origin moves from (10, 20) to
    // (11, 41). With dialog frame and caption it leaves 192 x 72 at (14, 44). The frame may be
    // asked for by the extended style or by DS_MODALFRAME, with the same result.
    const Case cases[] = {
        {WS_POPUP, 0, {0, 0, 200, 100}, {10, 20}},
        {WS_POPUP | WS_BORDER, 0, {0, 0, 198, 98}, {11, 21}},
        {WS_POPUP | WS_CAPTION, 0, {0, 0, 198, 78}, {11, 41}},
        {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {0, 0, 192, 72}, {14, 44}},
        {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, {0, 0, 192, 72}, {14, 44}},
        {WS_POPUP | WS_DLGFRAME, 0, {0, 0, 192, 92}, {14, 24}},
    };
    for (const Case& c : cases) {
        HWND window = MakeWindow(c.style, 10, 20, 200, 100, 0, c.exStyle);
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, c.client.right) << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.client.bottom) << std::hex << c.style;
        POINT point{0, 0};
        ClientToScreen(window, &point);
        EXPECT_EQ(point.x, c.origin.x) << std::hex << c.style;
        EXPECT_EQ(point.y, c.origin.y) << std::hex << c.style;
        // Converting back has to give (0, 0) again, so both directions must use the same offset.
        ScreenToClient(window, &point);
        EXPECT_EQ(point.x, 0);
        EXPECT_EQ(point.y, 0);
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, 10);
        // Top 20 plus height 100. The outer rectangle is the same for every style, as only the
        // client area shrinks.
        EXPECT_EQ(rect.bottom, 120);
    }
}

TEST_F(WindowManagerTest, ChildGeometryIsRelativeToTheParentClientArea)
{
    HWND parent = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, 300, 200);
    HWND child = MakeWindow(WS_CHILD | WS_BORDER | WS_VISIBLE, 5, 6, 40, 30, parent);
    RECT rect{};
    GetWindowRect(child, &rect);
    // The parent's border and caption put its client area at (101, 71), so a child at (5, 6)
    // starts at (106, 77) on the screen.
    EXPECT_EQ(rect.left, 100 + 1 + 5);
    EXPECT_EQ(rect.top, 50 + 1 + 20 + 6);
    EXPECT_EQ(rect.right, rect.left + 40);
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // The child's own border moves its client area one pixel further in.
    EXPECT_EQ(point.x, rect.left + 1);
    EXPECT_EQ(point.y, rect.top + 1);

    MoveWindow(child, 7, 8, 50, 10, TRUE);
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 100 + 1 + 7);
    EXPECT_EQ(rect.bottom - rect.top, 10);
    std::vector<LoggedMessage> sizes = Logged(child, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // WM_SIZE reports the client area, not the window: 50 x 10 less a border on each side is 48 x
    // 8.
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(48, 8));
}

TEST_F(WindowManagerTest, SystemMetrics)
{
    // Replaces the fixture's display, to show that the screen metrics and the desktop's rectangle
    // follow the backend in use.
    SetDisplayBackend(MakeHeadlessDisplay(800, 600));
    struct Metric {
        std::int16_t index;
        std::int16_t value;
    };
    for (Metric m : {Metric{SM_CXSCREEN, 800}, Metric{SM_CYSCREEN, 600}, Metric{SM_CYCAPTION, 20},
                     Metric{SM_CXBORDER, 1}, Metric{SM_CXDLGFRAME, 4}, Metric{SM_CYHSCROLL, 17},
                     Metric{SM_PENWINDOWS, 0}})
        EXPECT_EQ(GetSystemMetrics(m.index), m.value) << "index " << m.index;
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 800);
    EXPECT_EQ(desktop.bottom, 600);
}

TEST_F(WindowManagerTest, TextTravelsThroughTheWindowProcedure)
{
    HWND window = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    testLog.messages.clear();
    SetWindowText(window, "A longer text");
    // Exactly one message: setting the text is a WM_SETTEXT to the window's procedure.
    ASSERT_EQ(MessagesTo(window), std::vector<UINT>{WM_SETTEXT});
    char small[5];
    // Five bytes hold four characters and the terminating zero, so the text is cut to "A lo". The
    // WM_GETTEXT request carries the full buffer size, with the zero included.
    EXPECT_EQ(GetWindowText(window, small, sizeof small), 4);
    EXPECT_STREQ(small, "A lo");
    EXPECT_EQ(Logged(window, WM_GETTEXT).at(0).wParam, sizeof small);
    EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH, 0, 0), 13);

    // A procedure that keeps the text itself answers for it.
    testLog.respond = [](HWND, UINT message, WPARAM size, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_GETTEXT)
            return std::nullopt;
        std::strncpy(FarPointerAs<char>(lParam), "own", size);
        // The procedure's reply becomes GetWindowText's result, and the stored title plays no
        // part.
        return 3;
    };
    char text[8];
    EXPECT_EQ(GetWindowText(window, text, sizeof text), 3);
    EXPECT_STREQ(text, "own");
}

TEST_F(WindowManagerTest, StylesWordsAndExtraBytes)
{
    WNDCLASS withExtra{};
    withExtra.lpfnWndProc = LoggingWindowProc;
    // Six extra bytes have offsets 0 to 5. A four-byte value at 2 fills bytes 2 to 5 and just
    // fits; at 3 it would need byte 6 and is refused.
    withExtra.cbWndExtra = 6;
    withExtra.lpszClassName = "WithExtra";
    ASSERT_TRUE(RegisterClass(&withExtra));
    HWND window = CreateWindowEx(WS_EX_TOPMOST, "WithExtra", "", WS_POPUP | WS_BORDER, 0, 0, 5, 5,
                                 0, 0, 7, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), WS_POPUP | WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE)), WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowWord(window, GWW_HINSTANCE), 7);
    // The result is the value before the call, and extra bytes start as zero.
    EXPECT_EQ(SetWindowLong(window, 2, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(window, 2), 0x12345678);
    // The low word comes first in memory, so reading two bytes at the same offset gives 0x5678.
    EXPECT_EQ(GetWindowWord(window, 2), 0x5678);
    EXPECT_EQ(SetWindowLong(window, 3, 1), 0) << "past the extra bytes";
    EXPECT_EQ(GetWindowLong(window, 3), 0);
}

TEST_F(WindowManagerTest, EnableWindowSendsWmEnableOnChangeOnly)
{
    HWND window = MakeFullscreen();
    testLog.messages.clear();
    // The result tells whether the window was disabled before the call, so FALSE here means it was
    // enabled.
    EXPECT_FALSE(EnableWindow(window, FALSE)) << "was enabled";
    EXPECT_TRUE(EnableWindow(window, FALSE)) << "was disabled";
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(GetFocus(), 0) << "a disabled window loses the focus";
    EXPECT_TRUE(EnableWindow(window, TRUE));
    std::vector<LoggedMessage> enables = Logged(window, WM_ENABLE);
    // Three calls but only two changes: the second call found the window already disabled and must
    // send nothing.
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].wParam, FALSE);
    EXPECT_EQ(enables[1].wParam, TRUE);
}

TEST_F(WindowManagerTest, ShowWindowReportsThePreviousStateAndHidingPassesTheActivation)
{
    HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND second = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    EXPECT_EQ(GetActiveWindow(), second);
    // The result is the earlier visibility, not success: TRUE for the first hide and FALSE for the
    // second, which finds the window hidden already.
    EXPECT_TRUE(ShowWindow(second, SW_HIDE));
    EXPECT_FALSE(ShowWindow(second, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(second));
    // Hiding the active window hands the activation to the other visible one, and showing it again
    // takes the activation back.
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_FALSE(ShowWindow(second, SW_SHOW));
    EXPECT_EQ(GetActiveWindow(), second);
    // The log is not cleared in this test, so the count covers everything since the window was
    // made.
    EXPECT_EQ(Logged(second, WM_SHOWWINDOW).size(), 3u);
}

} // namespace
