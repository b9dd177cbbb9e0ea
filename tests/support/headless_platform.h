// The headless platform at rest for every test that makes windows: the
// kernel and GDI at rest, no window, queue entry, timer, hook or input left
// from an earlier test, a fresh headless display of the starting screen's
// size and the virtual clock. Fixtures that make windows derive from it, and
// tests that lay out a window in this process reset through it too.
#pragma once

#include "platform/api.h"
#include "platform/user/display_driver.h"
#include "platform/user/window_manager.h"
#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

// The windows go first, while the display that shows them is still the one
// they were made on.
inline void LeaveHeadlessPlatform()
{
    ClearFailures();
    ResetWindowManager();
    SetDisplayBackend(MakeHeadlessDisplay(startScreenWidth, startScreenHeight));
    ResetKernelAndGdi();
}

inline void ResetHeadlessPlatform(DWORD startTick)
{
    LeaveHeadlessPlatform();
    UseVirtualClock(startTick);
}

class HeadlessPlatformTest : public KernelGdiTest {
protected:
    void SetUp() override { ResetHeadlessPlatform(1000); }
    void TearDown() override { LeaveHeadlessPlatform(); } // a test's own backend goes too
};
