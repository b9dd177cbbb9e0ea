// What the message loop costs per timer message on the virtual clock, as
// `record` runs it: a fullscreen window with a 1 ms timer, each WM_TIMER
// fetched (the clock jumps 10 ms), dispatched to a procedure that does
// nothing, and the screen checked for something to present.
#include "platform/user/display_driver.h"
#include "platform/kernel/clock.h"
#include "platform/user/window.h"
#include "platform/user/window_manager.h"

#include <benchmark/benchmark.h>

namespace {

LRESULT IdleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER || message == WM_ERASEBKGND)
        return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

HWND MakeTimedWindow(bool withChildren)
{
    ResetWindowManager();
    SetDisplayBackend(MakeHeadlessDisplay(1920, 1080));
    UseVirtualClock(0);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = IdleProc;
    windowClass.lpszClassName = "Idle";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(WS_EX_TOPMOST, "Idle", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080,
                                 0, 0, 0, nullptr);
    for (int i = 0; withChildren && i < 20; ++i)
        CreateWindow("Idle", "", WS_CHILD | WS_VISIBLE, static_cast<std::int16_t>(i * 20), 0, 15,
                     15, window, static_cast<HMENU>(i + 1), 0, nullptr);
    SetTimer(window, 0, 1, nullptr);
    return window;
}

void TimerMessages(benchmark::State& state)
{
    MakeTimedWindow(state.range(0) != 0);
    MSG message{};
    for (auto _ : state) {
        GetMessage(&message, 0, 0, 0);
        DispatchMessage(&message);
    }
    ResetWindowManager();
}
BENCHMARK(TimerMessages)->Arg(0)->Arg(1)->ArgName("children20");

} // namespace
