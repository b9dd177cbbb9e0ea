// The kernel and GDI at rest for every test that uses them: no failure
// injected, the real clock, the screen of 640x480 with the starting system
// palette. The headless platform's fixture builds on it; fixtures that need
// no window derive from it directly.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/failures.h"

#include <gtest/gtest.h>

#include <cstdint>

// The screen as the program finds it at start.
inline constexpr std::int16_t startScreenWidth = 640;
inline constexpr std::int16_t startScreenHeight = 480;

inline void ResetKernelAndGdi()
{
    ClearFailures();
    UseRealClock();
    SetScreenSize(startScreenWidth, startScreenHeight);
    ResetSystemPalette();
}

class KernelGdiTest : public ::testing::Test {
protected:
    void SetUp() override { ResetKernelAndGdi(); }
    void TearDown() override { ResetKernelAndGdi(); }
};
