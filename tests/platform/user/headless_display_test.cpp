/*
 * Checks how the display backend meets the message loop: a close request raised as from a signal
 * ends GetMessage, or a wait with no deadline, and is used up in doing so. The screen metrics
 * follow whichever backend is installed.
 */
#include "platform/user/display_driver.h"

#include "../user/window_test_support.h"

namespace {

using HeadlessDisplayTest = WindowTest;

TEST_F(HeadlessDisplayTest, SignalBecomesAQuitRequest)
{
    MakeFullscreen();
    Pump();
    RequestCloseFromSignal();
    MSG message{};
    while (GetMessage(&message, 0, 0, 0))
        DispatchMessage(&message);
    EXPECT_FALSE(TakeCloseRequestFromSignal()) << "taken once";
}

TEST_F(HeadlessDisplayTest, WaitsOnTheRealClockUntilTheTickOrARequest)
{
    UseRealClock();
    DWORD until = GetTickCount() + 20;
    TheDisplayBackend().WaitForEvents(until);
    // The signed difference keeps this comparison right even if the tick count wraps round to zero
    // during the wait.
    EXPECT_GE(static_cast<std::int32_t>(GetTickCount() - until), 0);
    RequestCloseFromSignal();
    TheDisplayBackend().WaitForEvents(std::nullopt); // returns on the request
    EXPECT_FALSE(TakeCloseRequestFromSignal());
}

TEST_F(HeadlessDisplayTest, ScreenSizeComesFromTheBackend)
{
    SetDisplayBackend(MakeHeadlessDisplay(1024, 768));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    SetDisplayBackend(MakeHeadlessDisplay());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024) << "0 keeps the size";
}

} // namespace
