// The headless platform at rest for every test that makes windows: no
// failure injected, no window, queue entry, timer, hook or input left from
// an earlier test, a fresh 640x480 headless display, the starting system
// palette and the virtual clock. Fixtures that make windows derive from it.
#pragma once

#include "platform/api.h"
#include "platform/user/display_driver.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/failures.h"
#include "platform/user/window_manager.h"

#include <gtest/gtest.h>

class HeadlessPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatform(1000); }

    void TearDown() override
    {
        ResetWindowManager();
        SetDisplayBackend(MakeHeadlessDisplay(640, 480)); // a test's own backend goes
        ClearFailures();
        UseRealClock();
    }

    // The windows go first, while the display that shows them is still the
    // one they were made on.
    static void ResetPlatform(DWORD startTick)
    {
        ClearFailures();
        ResetWindowManager();
        SetDisplayBackend(MakeHeadlessDisplay(640, 480));
        ResetSystemPalette();
        UseVirtualClock(startTick);
    }
};
