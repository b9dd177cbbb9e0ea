/*
 * Checks that timed actions run by the virtual clock, also from a message loop nested inside a
 * window procedure, and that they can all be dropped.
 */
#include "platform/user/scripted_input.h"
#include "window_test_support.h"

namespace {

using ScheduleTest = WindowTest;

struct NestedRun {
    int depth = 0;
    bool done = false;
    std::vector<std::pair<int, DWORD>> actions; // depth and tick when each ran
};
// Global because RunNestedLoop takes no arguments; the test resets it before use.
NestedRun nested;

// A modal loop of its own, inside a message, as a dialog box runs one.
void RunNestedLoop()
{
    ++nested.depth;
    MSG message{};
    while (!nested.done) {
        if (!GetMessage(&message, 0, 0, 0)) {
            // GetMessage returns 0 for WM_QUIT and takes it off the queue, so the quit is posted
            // again for the outer loop to end too, with the same exit code.
            PostQuitMessage(static_cast<std::int16_t>(message.wParam));
            break;
        }
        DispatchMessage(&message);
    }
    --nested.depth;
}

TEST_F(ScheduleTest, ActionsRunFromANestedLoopInTickThenGivenOrder)
{
    nested = NestedRun{};
    HWND window = MakeFullscreen();
    testLog.respond = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        RunNestedLoop();
        return 0;
    };
    auto note = [] { nested.actions.emplace_back(nested.depth, GetTickCount()); };
    ScheduleAt(startTick + 500, [note, window] {
        note();
        nested.done = true;
        PostMessage(window, WM_NULL, 0, 0); // wakes the loop up to look
    });
    ScheduleAt(startTick + 200, note);
    ScheduleAt(startTick + 200, [note] {
        note();
        ScheduleAt(GetTickCount(), [note] { note(); }); // already due: runs next
    });
    PostMessage(window, WM_USER, 0, 0);
    EXPECT_EQ(RunUntil(startTick + 600), 99);
    // startTick is 1000. Three notes share 1200: the two given for that tick, and the one the
    // second adds while running. Depth 1 shows that each ran inside the nested loop.
    EXPECT_EQ(nested.actions,
              (std::vector<std::pair<int, DWORD>>{{1, 1200}, {1, 1200}, {1, 1200}, {1, 1500}}));
    EXPECT_EQ(GetTickCount(), startTick + 600);
}

TEST_F(ScheduleTest, ClearScheduleDropsEverything)
{
    MakeFullscreen();
    bool ran = false;
    ScheduleAt(startTick + 10, [&ran] { ran = true; });
    ClearSchedule();
    // The clock passes tick 10 here, so an action still on the schedule would have run.
    EXPECT_EQ(RunUntil(startTick + 20), 99);
    EXPECT_FALSE(ran);
}

} // namespace
