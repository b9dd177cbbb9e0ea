/*
 * Checks window timers against a virtual clock that starts at tick 1000. RunUntil pumps messages
 * while time passes, whereas AdvanceVirtualClock just moves the time, so a test can let timers
 * come due with nobody reading the queue. The ticks at which WM_TIMER reached a window are read
 * from the message log. Timers belong to a window and an id, and fall due in steps from when they
 * were set.
 */
#include "platform/kernel/module.h"
#include "platform/user/scripted_input.h"
#include "window_test_support.h"

namespace {

using TimersTest = WindowTest;

// The virtual ticks at which WM_TIMER was logged for this window, in order of arrival.
std::vector<DWORD> TimerTicks(HWND window)
{
    std::vector<DWORD> ticks;
    for (const LoggedMessage& logged : testLog.messages)
        if (logged.window == window && logged.message == WM_TIMER)
            ticks.push_back(logged.tick);
    return ticks;
}

TEST_F(TimersTest, OneMillisecondTimerFiresEveryTenMillisecondsOfVirtualTime)
{
    HWND window = MakeFullscreen();
    UINT timer = SetTimer(window, 0, 1, nullptr);
    EXPECT_NE(timer, 0u) << "id 0 still reports success";
    RunUntil(startTick + 55);
    // The interval of 1 is raised to 10, so five ticks fit into 55 ms.
    EXPECT_EQ(TimerTicks(window), (std::vector<DWORD>{1010, 1020, 1030, 1040, 1050}));
    EXPECT_EQ(Logged(window, WM_TIMER).at(0).wParam, 0) << "the id as given";
    EXPECT_EQ(Logged(window, WM_TIMER).at(0).lParam, 0);
    EXPECT_EQ(GetTickCount(), startTick + 55);
}

TEST_F(TimersTest, AtMostOnePendingAndOnlyWhenTheQueueIsEmpty)
{
    HWND window = MakeFullscreen();
    Pump();
    SetTimer(window, 5, 10, nullptr);
    AdvanceVirtualClock(100); // ten intervals pass while nobody looks
    // Posted after the timer came due, and still read first: a timer message is handed out when no
    // posted message waits.
    PostMessage(window, WM_USER, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 5);
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE)) << "one, not ten";
    AdvanceVirtualClock(10);
    EXPECT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
}

TEST_F(TimersTest, ATimerTakenLateKeepsItsRhythm)
{
    HWND window = MakeFullscreen();
    Pump();
    SetTimer(window, 5, 10, nullptr);
    MSG message{};
    // Due at 1010 and taken at 1013. The next is counted from 1010, so 1019 is too early and 1020
    // is right.
    AdvanceVirtualClock(13); // taken 3 ms after it came due
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    AdvanceVirtualClock(6);
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    AdvanceVirtualClock(1);
    EXPECT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE)) << "due at 1020, not 1023";
}

TEST_F(TimersTest, SettingAgainRestartsAndKillStopsByEitherNumber)
{
    HWND window = MakeFullscreen();
    ASSERT_EQ(SetTimer(window, 3, 20, nullptr), 3u);
    // The first tick would have come at 1020. Setting the timer again at 1015 starts a new
    // interval, which gives 1035 and 1055; the next, 1075, lies past the end.
    ScheduleAt(startTick + 15, [window] { SetTimer(window, 3, 20, nullptr); });
    RunUntil(startTick + 60);
    EXPECT_EQ(TimerTicks(window), (std::vector<DWORD>{1035, 1055}));

    UINT zero = SetTimer(window, 0, 10, nullptr);
    // An id of 0 is answered with 1, so that success differs from failure, and KillTimer accepts
    // either number for it.
    EXPECT_EQ(zero, 1u);
    EXPECT_TRUE(KillTimer(window, zero));
    EXPECT_EQ(SetTimer(window, 0, 10, nullptr), 1u);
    EXPECT_TRUE(KillTimer(window, 0));
    EXPECT_TRUE(KillTimer(window, 3));
    EXPECT_FALSE(KillTimer(window, 3));
    testLog.messages.clear();
    // Ends the loop below. The clock goes from 1060 to 1200 in it, long enough for a surviving 10
    // or 20 ms timer to fire.
    ScheduleAt(startTick + 200, [] { PostQuitMessage(0); });
    MSG message{};
    while (GetMessage(&message, 0, 0, 0))
        DispatchMessage(&message);
    EXPECT_TRUE(TimerTicks(window).empty());
}

TEST_F(TimersTest, FailureSwitchAndMissingWindow)
{
    HWND window = MakeFullscreen();
    InjectFailure(Failure::SetTimer);
    EXPECT_EQ(SetTimer(window, 0, 1, nullptr), 0u);
    // The switch was used up by the call above, so this one fails for its window handle, which
    // belongs to no window.
    EXPECT_EQ(SetTimer(0x7777, 1, 1, nullptr), 0u);
    testLog.messages.clear();
    AdvanceVirtualClock(100);
    Pump();
    EXPECT_TRUE(TimerTicks(window).empty());
    EXPECT_NE(SetTimer(window, 0, 1, nullptr), 0u) << "the switch failed one call";
}

struct CallbackLog {
    std::vector<UINT> ids;
};
// Global because the callback is a plain function; the test resets it first.
CallbackLog callbackLog;

void TimerCallback(HWND, UINT message, UINT id, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    callbackLog.ids.push_back(id);
}

TEST_F(TimersTest, DispatchCallsTheCallbackInsteadOfTheWindowProcedure)
{
    callbackLog = CallbackLog{};
    HWND window = MakeFullscreen();
    SetTimer(window, 7, 50, AsFarProc(TimerCallback));
    RunUntil(startTick + 120);
    // Due at 1050 and 1100; the third, at 1150, lies past the end.
    EXPECT_EQ(callbackLog.ids, (std::vector<UINT>{7, 7}));
    EXPECT_TRUE(TimerTicks(window).empty());
}

TEST_F(TimersTest, DestroyingTheWindowStopsItsTimers)
{
    HWND window = MakeFullscreen();
    HWND other = MakeWindow(WS_POPUP, 0, 0, 5, 5);
    SetTimer(window, 1, 10, nullptr);
    // The same id on another window is a separate timer, and it must outlive the first window.
    SetTimer(other, 1, 30, nullptr);
    DestroyWindow(window);
    RunUntil(startTick + 70);
    EXPECT_EQ(TimerTicks(other), (std::vector<DWORD>{1030, 1060}));
}

} // namespace
