/*
 * Feeds scripted keys, mouse moves and clicks into the platform and checks which window gets which
 * message, and with what parameters. Feeding only queues the input; the target window and the key
 * state are settled as each message is read. Tests therefore often queue several inputs before one
 * Pump, and use testLog.respond to move the focus or the capture while the rest still waits. Where
 * messages from creating windows would disturb a check, the queue is pumped and the log cleared
 * first.
 */
#include "platform/user/scripted_input.h"
#include "window_test_support.h"

namespace {

using InputTest = WindowTest;

// Bit 29 of a key message's lParam, set when Alt is down as the message is made.
constexpr LPARAM altBit = 1L << 29;

// A key message cut down to what the tests compare; memberwise equality lets a whole sequence be
// checked in one EXPECT_EQ.
struct KeyMessage {
    UINT message;
    WPARAM key;
    bool alt;

    bool operator==(const KeyMessage&) const = default;
};

// Takes one window's key messages from the shared log in order of arrival. The range from
// WM_KEYDOWN to WM_SYSCHAR covers plain and system presses, releases and characters.
std::vector<KeyMessage> KeyMessages(HWND window)
{
    std::vector<KeyMessage> keys;
    for (const LoggedMessage& logged : testLog.messages)
        if (logged.window == window && logged.message >= WM_KEYDOWN && logged.message <= WM_SYSCHAR)
            keys.push_back(
                KeyMessage{logged.message, logged.wParam, (logged.lParam & altBit) != 0});
    return keys;
}

TEST_F(InputTest, KeysBecomeKeyAndSystemKeyMessages)
{
    struct Case {
        const char* what;
        std::function<void()> press;
        std::vector<KeyMessage> expected;
    };
    // Alt's own release is a system key message without the Alt bit, as Alt is already up by then.
    // F10 is a system key even without Alt. A typed '!' comes as Shift and '1', with its WM_CHAR
    // between the press and the release of '1'.
    const Case cases[] = {
        {"plain key", [] { PressKey('A'); }, {{WM_KEYDOWN, 'A', false}, {WM_KEYUP, 'A', false}}},
        {"Alt combination",
         [] { PressKeyWith(VK_MENU, 'X'); },
         {{WM_SYSKEYDOWN, VK_MENU, true},
          {WM_SYSKEYDOWN, 'X', true},
          {WM_SYSKEYUP, 'X', true},
          {WM_SYSKEYUP, VK_MENU, false}}},
        {"F10 alone",
         [] { PressKey(VK_F10); },
         {{WM_SYSKEYDOWN, VK_F10, false}, {WM_SYSKEYUP, VK_F10, false}}},
        {"Shift stays plain",
         [] { PressKeyWith(VK_SHIFT, VK_TAB); },
         {{WM_KEYDOWN, VK_SHIFT, false},
          {WM_KEYDOWN, VK_TAB, false},
          {WM_KEYUP, VK_TAB, false},
          {WM_KEYUP, VK_SHIFT, false}}},
        {"characters",
         [] { TypeText("a!"); },
         {{WM_KEYDOWN, 'A', false},
          {WM_CHAR, 'a', false},
          {WM_KEYUP, 'A', false},
          {WM_KEYDOWN, VK_SHIFT, false},
          {WM_KEYDOWN, '1', false},
          {WM_CHAR, '!', false},
          {WM_KEYUP, '1', false},
          {WM_KEYUP, VK_SHIFT, false}}},
        {"character with Alt",
         [] {
             // InputChar feeds a character with no key press of its own, so WM_SYSCHAR stands
             // alone between the two Alt messages.
             InputKeyDown(VK_MENU);
             InputChar('q');
             InputKeyUp(VK_MENU);
         },
         {{WM_SYSKEYDOWN, VK_MENU, true}, {WM_SYSCHAR, 'q', true}, {WM_SYSKEYUP, VK_MENU, false}}},
    };
    HWND window = MakeFullscreen();
    for (const Case& c : cases) {
        // Drains what window creation left in the queue, so that the log cleared next holds this
        // case's messages alone.
        Pump();
        testLog.messages.clear();
        c.press();
        Pump();
        EXPECT_EQ(KeyMessages(window), c.expected) << c.what;
    }
}

TEST_F(InputTest, KeyStateFollowsTheKeys)
{
    HWND window = MakeFullscreen();
    InputKeyDown(VK_SHIFT);
    // The top bit of the 16-bit result means "down", so a held key reads as negative.
    // GetAsyncKeyState follows the input at once, while GetKeyState changes when the key's message
    // is taken from the queue.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << "not until its message is taken";
    Pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    InputKeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1) << "toggled by the press";
    InputKeyDown('Z');
    InputKeyDown('Z'); // auto-repeat
    Pump();
    std::vector<LoggedMessage> downs = Logged(window, WM_KEYDOWN);
    // The three are Shift, the first Z and its repeat, so indexes 1 and 2 below are the two Z
    // presses. Bit 30 of lParam tells whether the key was already down.
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[1].lParam & (1L << 30), 0);
    EXPECT_NE(downs[2].lParam & (1L << 30), 0) << "was down before";
}

TEST_F(InputTest, KeyStateIsThatOfTheMessageBeingHandled)
{
    HWND window = MakeFullscreen();
    std::vector<bool> shiftAtTab;
    testLog.respond = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN && wParam == VK_TAB)
            shiftAtTab.push_back(GetKeyState(VK_SHIFT) < 0);
        return std::nullopt;
    };
    PressKeyWith(VK_SHIFT, VK_TAB); // all four messages queued before any is handled
    PressKey(VK_TAB);
    Pump();
    // Shift was already released when the first Tab was handled, so a handler reading the live
    // keyboard would see false twice. The state has to be the one that held at that Tab's place in
    // the queue.
    EXPECT_EQ(shiftAtTab, (std::vector<bool>{true, false}));
    EXPECT_NE(window, 0);
}

TEST_F(InputTest, KeysGoToTheFocusWindowElseTheActiveWindow)
{
    HWND parent = MakeFullscreen();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    SetFocus(child);
    PressKey(VK_ESCAPE);
    Pump();
    // Without a focus window the keys fall to the active window, which is the parent.
    SetFocus(0);
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(KeyMessages(child), (std::vector<KeyMessage>{{WM_KEYDOWN, VK_ESCAPE, false},
                                                           {WM_KEYUP, VK_ESCAPE, false}}));
    EXPECT_EQ(KeyMessages(parent), (std::vector<KeyMessage>{{WM_KEYDOWN, VK_RETURN, false},
                                                            {WM_KEYUP, VK_RETURN, false}}));
}

TEST_F(InputTest, KeysTypedAheadOfAFocusChangeGoToTheNewFocus)
{
    HWND parent = MakeFullscreen();
    HWND first = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    HWND second = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, parent);
    testLog.respond = [&](HWND window, UINT message, WPARAM wParam,
                          LPARAM) -> std::optional<LRESULT> {
        if (window == first && message == WM_KEYDOWN && wParam == VK_TAB)
            SetFocus(second);
        return std::nullopt;
    };
    SetFocus(first);
    PressKey(VK_TAB);
    PressKey('A'); // queued before the Tab is handled
    Pump();
    // The target is chosen when a message is read, not when the key is fed: the first window gets
    // the Tab press, moves the focus, and even that Tab's release then goes to the second.
    EXPECT_EQ(KeyMessages(first), (std::vector<KeyMessage>{{WM_KEYDOWN, VK_TAB, false}}));
    EXPECT_EQ(KeyMessages(second),
              (std::vector<KeyMessage>{
                  {WM_KEYUP, VK_TAB, false}, {WM_KEYDOWN, 'A', false}, {WM_KEYUP, 'A', false}}));
}

TEST_F(InputTest, ACharacterGoesWhereItsKeyPressWentEvenAfterAFocusChange)
{
    HWND parent = MakeFullscreen();
    HWND saver = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    HWND prompt = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, parent);
    // The key that brings a prompt up must not type itself into the prompt.
    testLog.respond = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == saver && message == WM_KEYDOWN)
            SetFocus(prompt);
        return std::nullopt;
    };
    SetFocus(saver);
    TypeText("x");
    TypeText("y");
    Pump();
    auto characters = [](HWND window) {
        std::vector<WPARAM> found;
        for (const LoggedMessage& m : Logged(window, WM_CHAR))
            found.push_back(m.wParam);
        return found;
    };
    // The press of 'x' reaches the saver, which moves the focus, yet its WM_CHAR still follows the
    // press to the saver. 'y' is pressed with the focus already moved, so it lands in the prompt.
    // A release, unlike a character, goes to the new focus.
    EXPECT_EQ(characters(saver), std::vector<WPARAM>{'x'});
    EXPECT_EQ(characters(prompt), std::vector<WPARAM>{'y'});
}

TEST_F(InputTest, MouseGoesToTheDeepestChildWithClientCoordinates)
{
    // The border is one pixel wide, so the client area starts at (101, 101). That gives 150 - 101
    // = 49, less the child's offset of 20 is 29; and the later move to 105 arrives as 4.
    HWND parent = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 200, 200);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 30, 50, 50, parent);
    Pump();
    testLog.messages.clear();
    InputMouseMove(150, 160);
    InputKeyDown(VK_SHIFT);
    InputMouseButton(MouseButton::Left, true);
    Pump();
    EXPECT_EQ(Only(child, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN}),
              (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST,
                                 WM_SETCURSOR, WM_LBUTTONDOWN}))
        << "each message is hit-tested when it is read";
    // (150, 160) is (49, 59) in the parent's client area and (29, 29) in the child's.
    EXPECT_EQ(Logged(child, WM_MOUSEMOVE).at(0).lParam, MAKELPARAM(29, 29));
    LoggedMessage press = Logged(child, WM_LBUTTONDOWN).at(0);
    EXPECT_EQ(press.lParam, MAKELPARAM(29, 29));
    // The key flags of a press include the button being pressed, so MK_LBUTTON is set besides the
    // held Shift.
    EXPECT_EQ(press.wParam, MK_LBUTTON | MK_SHIFT);
    // The high word of WM_SETCURSOR's lParam names the mouse message that caused it; the first one
    // came from the move.
    EXPECT_EQ(HIWORD(static_cast<DWORD>(Logged(child, WM_SETCURSOR).at(0).lParam)), WM_MOUSEMOVE);
    EXPECT_TRUE(Logged(parent, WM_MOUSEMOVE).empty());

    testLog.messages.clear();
    InputMouseMove(105, 105);
    Pump();
    EXPECT_EQ(Logged(parent, WM_MOUSEMOVE).at(0).lParam, MAKELPARAM(4, 4));
    testLog.messages.clear();
    InputMouseMove(600, 10); // over no window
    Pump();
    EXPECT_TRUE(testLog.messages.empty());
}

TEST_F(InputTest, DisabledAndTransparentChildrenLetTheMouseThrough)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND group = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent);
    HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent);
    HWND disabled = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 150, 20, 20, parent);
    // The group's rectangle encloses the button's, so the click at (15, 15) lies in both.
    // Answering HTTRANSPARENT gives the hit up to another window at that point.
    testLog.respond = [group](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == group && message == WM_NCHITTEST)
            return HTTRANSPARENT;
        return std::nullopt;
    };
    Pump();
    testLog.messages.clear();
    ClickAt(15, 15);
    ClickAt(155, 155);
    Pump();
    EXPECT_EQ(Logged(button, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(Logged(group, WM_LBUTTONDOWN).empty());
    // A disabled child is passed over without even a hit-test message, and the click falls to the
    // parent. The parent sits at the screen's origin without a border, so its client coordinates
    // equal the screen's.
    EXPECT_TRUE(MessagesTo(disabled).empty());
    EXPECT_EQ(Logged(parent, WM_LBUTTONDOWN).at(0).lParam, MAKELPARAM(155, 155));
}

TEST_F(InputTest, CaptureTakesTheMouseWherever)
{
    HWND left = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND right = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    Pump();
    EXPECT_EQ(SetCapture(right), 0);
    EXPECT_EQ(GetCapture(), right);
    testLog.messages.clear();
    InputMouseMove(10, 20);
    Pump();
    EXPECT_TRUE(Logged(left, WM_MOUSEMOVE).empty());
    ASSERT_EQ(Logged(right, WM_MOUSEMOVE).size(), 1u);
    // Client coordinates may be negative under capture: 10 - 200 = -190, packed into the low word
    // as a signed 16-bit value.
    EXPECT_EQ(Logged(right, WM_MOUSEMOVE).at(0).lParam, MAKELPARAM(static_cast<WORD>(-190), 20));
    EXPECT_TRUE(Logged(right, WM_SETCURSOR).empty()) << "no cursor choice while captured";
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
    InputMouseMove(11, 20);
    Pump();
    EXPECT_EQ(Logged(left, WM_MOUSEMOVE).size(), 1u);
}

TEST_F(InputTest, ReleaseQueuedBehindAPressThatTakesTheCaptureGoesToTheCaptureWindow)
{
    HWND left = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND right = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    Pump();
    testLog.respond = [left](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == left && message == WM_LBUTTONDOWN)
            SetCapture(left);
        if (message == WM_LBUTTONUP)
            ReleaseCapture();
        return std::nullopt;
    };
    testLog.messages.clear();
    InputMouseMove(10, 10);
    InputMouseButton(MouseButton::Left, true);
    InputMouseMove(250, 20); // over `right`, queued before the press is handled
    InputMouseButton(MouseButton::Left, false);
    Pump();
    // The last move and the release lie over the right window, but the left one took the capture
    // while handling the press. Both are routed when read, so they go left, and the right window
    // is not even hit-tested.
    EXPECT_EQ(Only(right, {WM_NCHITTEST, WM_MOUSEMOVE, WM_LBUTTONUP}), std::vector<UINT>{});
    EXPECT_EQ(Only(left, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_EQ(Logged(left, WM_MOUSEMOVE).at(1).lParam, MAKELPARAM(250, 20));
    EXPECT_EQ(Logged(left, WM_LBUTTONUP).at(0).lParam, MAKELPARAM(250, 20));
    EXPECT_EQ(GetCapture(), 0);
    // The release was delivered to the capture window, and it still has to clear the button's key
    // state.
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(InputTest, WindowFilterTakesTheMouseMessagesThatWouldGoToThatWindow)
{
    HWND left = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND right = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    Pump();
    InputMouseMove(10, 10);
    InputMouseMove(250, 20);
    MSG message{};
    // The filter skips the first move, which belongs to the left window, without removing it. The
    // second is reported in the right window's coordinates, 250 - 200 = 50, and PM_NOREMOVE leaves
    // it for the next call.
    ASSERT_TRUE(PeekMessage(&message, right, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, right);
    EXPECT_EQ(message.lParam, MAKELPARAM(50, 20));
    ASSERT_TRUE(PeekMessage(&message, right, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_MOUSEMOVE);
    EXPECT_EQ(message.pt.x, 250) << "the point where the mouse was fed in";
    EXPECT_FALSE(PeekMessage(&message, right, 0, 0, PM_REMOVE));
    // The skipped move is still queued, so an unfiltered read gets it now, after the one that was
    // fed later.
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, left);
    EXPECT_EQ(message.lParam, MAKELPARAM(10, 10));
}

TEST_F(InputTest, SetCursorPosKeepsTheCursorOnTheScreen)
{
    struct Case {
        std::int16_t x, y;
        std::int16_t expectedX, expectedY;
    };
    // Each axis is limited on its own to 0..639 and 0..479: (-5, 5000) becomes (0, 479), and in
    // (640, -1) both are just one outside.
    for (Case c : {Case{10, 20, 10, 20}, Case{-5, 5000, 0, 479}, Case{640, -1, 639, 0},
                   Case{639, 479, 639, 479}}) {
        SetCursorPos(c.x, c.y);
        POINT at{};
        EXPECT_TRUE(GetCursorPos(&at));
        EXPECT_EQ(at.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(InputTest, DefaultCursorChoiceUsesTheClassCursor)
{
    MakeFullscreen();
    Pump();
    SetCursor(0);
    InputMouseMove(5, 5);
    Pump();
    // SetCursor returns the cursor it replaces, so this call reads back what the mouse move set
    // after the cursor was cleared above.
    EXPECT_EQ(SetCursor(0), LoadCursor(0, IDC_ARROW));
    EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
    EXPECT_NE(LoadIcon(0, IDI_HAND), LoadIcon(0, IDI_EXCLAMATION));
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(100)), 0) << "no icon resources";
}

TEST_F(InputTest, DisabledWindowTakesNoInput)
{
    HWND window = MakeFullscreen();
    Pump();
    EnableWindow(window, FALSE);
    testLog.messages.clear();
    PressKey('A');
    TypeText("b");
    ClickAt(10, 10);
    Pump();
    EXPECT_EQ(
        Only(window, {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
        std::vector<UINT>{});
    EnableWindow(window, TRUE);
    ClickAt(10, 10);
    PressKey('A');
    Pump();
    // The log was not cleared after enabling, so a count of one also shows that the input fed
    // while disabled was dropped, not held back for later.
    EXPECT_EQ(Logged(window, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Logged(window, WM_KEYDOWN).size(), 1u) << "the active window takes keys";
}

TEST_F(InputTest, SecondClickSoonAndNearIsADoubleClick)
{
    HWND window = MakeFullscreen();
    Pump();
    ClickAt(50, 50);
    AdvanceVirtualClock(100);
    ClickAt(51, 50);
    ClickAt(51, 50); // a third press starts again
    // Without this wait the fourth press would pair with the third, which had started a new count.
    AdvanceVirtualClock(600);
    ClickAt(51, 50);
    // All the clicks are read here, after the clock has moved, so the time between them has to be
    // taken when they are fed, not when they are read.
    Pump();
    EXPECT_EQ(
        Only(window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
        (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

// The desktop's close request is the system menu's Close: a window that
// takes WM_SYSCOMMAND's default closes, one behind a modal dialog is left.
TEST_F(InputTest, CloseRequestIsTheSystemMenusCloseForAnEnabledWindow)
{
    HWND back = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND front = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Disabled as a window behind a modal dialog is; its close request must be dropped before it
    // becomes a WM_SYSCOMMAND.
    EnableWindow(back, FALSE);
    InputCloseRequest(back);
    InputCloseRequest(front);
    Pump();
    EXPECT_TRUE(IsWindow(back));
    EXPECT_FALSE(IsWindow(front));
    // The log can still be searched by this handle although its window has been destroyed.
    std::vector<LoggedMessage> commands = Logged(front, WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, SC_CLOSE);
    EXPECT_TRUE(Logged(back, WM_SYSCOMMAND).empty());
}

// A screen that grows (a monitor plugged in): the windows that covered the
// whole screen cover it again and repaint; the others stay as they were.
TEST_F(InputTest, AScreenResizedIsCoveredAgainByTheWindowsThatCoveredIt)
{
    HWND cover = MakeFullscreen();
    HWND small = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    Pump();
    testLog.messages.clear();
    // Only the first window covers the whole screen at this moment, so it alone should be resized.
    InputScreenResized(1024, 768);
    Pump();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    RECT rect{};
    GetWindowRect(cover, &rect);
    EXPECT_EQ(rect.right, 1024);
    EXPECT_EQ(rect.bottom, 768);
    EXPECT_FALSE(Logged(cover, WM_SIZE).empty());
    EXPECT_FALSE(Logged(cover, WM_ERASEBKGND).empty());
    GetWindowRect(small, &rect);
    // Still 10 + 100, so the small window kept both its place and its width.
    EXPECT_EQ(rect.right, 110);
}

TEST_F(InputTest, QuitRequestEndsTheLoopWithTheWindowsStillUp)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    InputQuitRequest();
    MSG message{};
    // GetMessage returns 0 for the quit message, so the loop stops without dispatching it, and
    // message is left holding the exit code in wParam.
    while (GetMessage(&message, 0, 0, 0))
        DispatchMessage(&message);
    EXPECT_EQ(message.wParam, 0);
    EXPECT_TRUE(IsWindow(window));
}

} // namespace
