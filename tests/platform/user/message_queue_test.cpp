/*
 * Checks the message loop on a virtual clock: the order of posted, paint and timer messages,
 * update areas, quitting, filters, registered message numbers and default handling. Most windows
 * use the fixture's procedure, which logs what it receives in testLog, and tests clear that log
 * just before the step they examine. Setting testLog.respond lets a test answer chosen messages
 * itself. The last test instead registers its own window procedure and drives it through an
 * ordinary GetMessage loop until a scheduled key closes the window.
 */
#include "platform/user/scripted_input.h"
#include "window_test_support.h"

#include <string>

namespace {

using MessageQueueTest = WindowTest;

TEST_F(MessageQueueTest, FirstGetMessageGivesPaintWhoseBeginPaintErasesWithTheClassBrush)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    // Forgets the messages sent during creation, so that the log shows only what dispatching the
    // paint causes.
    testLog.messages.clear();
    MSG message{};
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, WM_PAINT);
    DispatchMessage(&message);
    // The erase comes second because BeginPaint sends it from within the handling of WM_PAINT.
    EXPECT_EQ(MessagesTo(window), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    const Surface* surface = TopLevelSurface(window);
    // Row 29, column 39 is the bottom right pixel of the 40 by 30 window, so the brush has reached
    // the far corner.
    EXPECT_EQ(surface->Row(29)[39], 255) << "white brush";
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE)) << "painted: nothing more";
}

TEST_F(MessageQueueTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    SetTimer(window, 1, 10, nullptr);
    // Five periods of 10 ms pass, yet a single WM_TIMER is expected below: missed periods do not
    // pile up.
    AdvanceVirtualClock(50);
    PostMessage(window, WM_USER, 1, 2);
    testLog.messages.clear();
    Pump();
    EXPECT_EQ(Only(window, {WM_USER, WM_PAINT, WM_TIMER}),
              (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueueTest, PaintRepeatsUntilValidatedAndChildrenFollowTheirParent)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent);
    HWND outside = MakeWindow(WS_CHILD | WS_VISIBLE, 60, 60, 20, 20, parent);
    Pump();
    testLog.messages.clear();
    // Reaches the first child, which starts at 10, but not the one at 60. The overlap from 10 to
    // 15 is enough to make that child paint, after its parent.
    RECT corner{0, 0, 15, 15};
    InvalidateRect(parent, &corner, TRUE);
    Pump();
    std::vector<std::pair<HWND, UINT>> paints;
    for (const LoggedMessage& logged : testLog.messages)
        if (logged.message == WM_PAINT || logged.message == WM_ERASEBKGND)
            paints.emplace_back(logged.window, logged.message);
    EXPECT_EQ(paints, (std::vector<std::pair<HWND, UINT>>{{parent, WM_PAINT},
                                                          {parent, WM_ERASEBKGND},
                                                          {child, WM_PAINT},
                                                          {child, WM_ERASEBKGND}}));
    EXPECT_TRUE(MessagesTo(outside).empty());

    // A procedure that answers WM_PAINT without painting gets it once.
    testLog.respond = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answering 0 replaces the usual handling, so BeginPaint is not called and no erase
        // follows. An empty optional leaves other messages to the usual handling.
        return message == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt;
    };
    testLog.messages.clear();
    InvalidateRect(outside, nullptr, FALSE);
    Pump();
    EXPECT_EQ(MessagesTo(outside), std::vector<UINT>{WM_PAINT});
}

TEST_F(MessageQueueTest, BeginPaintReportsTheUpdateAreaAndClipsToIt)
{
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    // Finishes the first paint, leaving a white surface and no update area other than the one set
    // next.
    Pump();
    // Right and bottom are exclusive, so the area covers columns 5 to 9 and rows 6 to 11. That is
    // why column 10 of row 6 must stay white.
    RECT area{5, 6, 10, 12};
    InvalidateRect(window, &area, FALSE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    EXPECT_EQ(paint.rcPaint.left, 5);
    EXPECT_EQ(paint.rcPaint.bottom, 12);
    EXPECT_FALSE(paint.fErase);
    // Asks for the whole window on purpose, so that only the clipping of the paint DC can keep the
    // outside white.
    PatBlt(dc, 0, 0, 40, 30, BLACKNESS);
    EndPaint(window, &paint);
    const Surface* surface = TopLevelSurface(window);
    EXPECT_EQ(surface->Row(6)[5], 0);
    EXPECT_EQ(surface->Row(5)[5], 255) << "outside the update area";
    EXPECT_EQ(surface->Row(6)[10], 255);
    EXPECT_TRUE(Logged(window, WM_ERASEBKGND).size() == 1) << "only the first paint erased";
}

TEST_F(MessageQueueTest, PostQuitMessageEndsGetMessageWithTheExitCode)
{
    MakeFullscreen();
    Pump();
    PostQuitMessage(7);
    MSG message{};
    // WM_QUIT makes GetMessage return FALSE but still fills in the message, whose wParam carries
    // the exit code.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7);
    EXPECT_EQ(RunUntil(startTick + 30), 99) << "the quit message was taken once";
}

TEST_F(MessageQueueTest, LoopWithNothingToWaitForOnTheVirtualClockEnds)
{
    MakeFullscreen();
    Pump();
    testing::internal::CaptureStderr();
    MSG message{};
    // No paint, timer, posted message or scheduled input is left, so waiting on a virtual clock
    // could never end. GetMessage then behaves as it does on quitting, with its own exit code and
    // a note on stderr.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(stalledLoopExitCode));
    EXPECT_NE(said.find("nothing left to wait for"), std::string::npos);
    EXPECT_EQ(GetTickCount(), startTick) << "the clock did not move";
}

TEST_F(MessageQueueTest, RegisteredMessagesAreNumberedByNameWithoutRegardToCase)
{
    UINT help = RegisterWindowMessage("Screen Saver.Nimbrel");
    EXPECT_EQ(help, 0xC000);
    EXPECT_EQ(RegisterWindowMessage("SCREEN SAVER.NIMBREL"), help);
    // The next number is 0xC001, which shows that the spelling in capitals did not use one up.
    EXPECT_EQ(RegisterWindowMessage("Another"), 0xC001);
    EXPECT_EQ(RegisterWindowMessage(""), 0);
    // After this, even a name that is already registered gives 0.
    InjectFailure(Failure::RegisterWindowMessage);
    EXPECT_EQ(RegisterWindowMessage("Screen Saver.Nimbrel"), 0);
}

TEST_F(MessageQueueTest, PostingToNoWindowFailsAndFiltersSelect)
{
    // Neither window is visible, so no paint messages mix with the posted ones.
    HWND first = MakeWindow(WS_POPUP, 0, 0, 5, 5);
    HWND second = MakeWindow(WS_POPUP, 0, 0, 5, 5);
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    PostMessage(first, WM_USER, 1, 0);
    PostMessage(second, WM_USER + 1, 2, 0);
    MSG message{};
    // The window filter passes over the older message for `first`. PM_NOREMOVE leaves the match
    // queued, so the next call can find it again by its message range.
    ASSERT_TRUE(PeekMessage(&message, second, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 2);
    ASSERT_TRUE(PeekMessage(&message, 0, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(message.hwnd, second);
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, DefaultHandlingOfCloseCommandsAndAltF4)
{
    HWND window = MakeFullscreen();
    Pump();
    testLog.respond = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Swallows WM_CLOSE so that the window survives Alt+F4 and is still there for the second
        // half of the test.
        return message == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
    };
    EXPECT_EQ(SendMessage(window, WM_NCACTIVATE, FALSE, 0), TRUE);
    PressKeyWith(VK_MENU, VK_F4);
    Pump();
    // WM_SYSKEYDOWN comes twice, once for Alt and once for F4 pressed with it. The second leads to
    // SC_CLOSE, whose default handling sends WM_CLOSE.
    EXPECT_EQ(Only(window, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE}));
    EXPECT_EQ(Logged(window, WM_SYSCOMMAND).at(0).wParam, SC_CLOSE);
    // From here WM_CLOSE gets its default handling, which destroys the window.
    testLog.respond = nullptr;
    SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

namespace {

// The life of a saver-like window: work starts at the erase, runs on a 1 ms
// timer, a key closes the window, and its destruction ends the loop.
struct SaverLike {
    HDC dc = 0;
    UINT timer = 0;
    int timerMessages = 0;
};
// Global because a window procedure has no other way to reach the test's state; the test resets it
// before creating the window.
SaverLike saverLike;

LRESULT SaverLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // The DC is fetched at the first erase only and kept until WM_DESTROY, so further erases
        // do not take another one.
        if (saverLike.dc == 0)
            saverLike.dc = GetDC(window);
        PatBlt(saverLike.dc, 0, 0, 640, 480, BLACKNESS);
        // The returned identifier is kept because KillTimer needs it at WM_DESTROY.
        saverLike.timer = SetTimer(window, 0, 1, nullptr);
        return 0;
    case WM_TIMER:
        ++saverLike.timerMessages;
        return 0;
    case WM_KEYDOWN:
        // Posted, so the close happens on a later turn of the loop. DefWindowProc answers it by
        // destroying the window, and the WM_DESTROY that follows posts the quit message.
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        KillTimer(window, saverLike.timer);
        ReleaseDC(window, saverLike.dc);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

TEST_F(MessageQueueTest, SaverLikeWindowRunsOnItsTimerUntilAKeyEndsTheLoop)
{
    saverLike = SaverLike{};
    WNDCLASS saverClass{};
    saverClass.lpfnWndProc = SaverLikeProc;
    saverClass.hbrBackground = GetStockObject(BLACK_BRUSH);
    saverClass.lpszClassName = "SaverLike";
    ASSERT_TRUE(RegisterClass(&saverClass));
    HWND saver = CreateWindowEx(WS_EX_TOPMOST, "SaverLike", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0,
                                0, nullptr);
    ASSERT_NE(saver, 0);
    // The key must be scheduled before the loop starts, as nothing else would end it: the timer
    // keeps supplying messages.
    ScheduleAt(startTick + 500, [] { PressKey('A'); });
    MSG message{};
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    EXPECT_EQ(message.wParam, 0);
    EXPECT_FALSE(IsWindow(saver));
    // The timer asks for 1 ms but fires in steps of 10 ms, so 500 ms give 50 messages.
    EXPECT_EQ(saverLike.timerMessages, 50) << "every 10 ms from 1000 to 1500";
    // Closing, destroying and quitting take no virtual time, so the clock still stands at the tick
    // of the key.
    EXPECT_EQ(GetTickCount(), startTick + 500);
}

} // namespace
