// A whole run of the saver in this process: the headless display, the
// virtual clock, the saver's records at rest, and actions scheduled at
// virtual times to drive the run through the input source.
#pragma once

#include "app/program_entry.h"
#include "engine/image_generator.h"
#include "engine/saver_engine.h"
#include "host/saver_host.h"
#include "host/saver_input.h"
#include "host/unlock_prompt.h"
#include "palette/palette_animator.h"
#include "platform/api.h"
#include "platform/user/scripted_input.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "tests/support/headless_platform.h"
#include "tests/support/saver_records.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class SaverRunTest : public HeadlessPlatformTest {
protected:
    static constexpr DWORD startTick = 0x1234;

    void SetUp() override { Restart(); }

    // Everything as at program start again, for one more run in the same test.
    void Restart()
    {
        ResetHeadlessPlatform(startTick);
        ResetSaverRecords();
        instance = RegisterModule(SaverModuleResources);
    }

    // The saver's own section of control.ini, e.g. "ImageDuration=5\n".
    void WriteSettings(const std::string& lines)
    {
        home.WriteFile("control.ini", "[Screen Saver.Nimbrel]\n" + lines);
    }

    // Runs `action` once the virtual clock has passed `ms` after the start.
    static void At(DWORD ms, std::function<void()> action)
    {
        ScheduleAt(startTick + ms, std::move(action));
    }

    // Virtual milliseconds since the start.
    static DWORD Elapsed() { return GetTickCount() - startTick; }

    // Saver mode to its end; the exit code.
    std::int16_t RunSaver(const char* commandLine = "/s")
    {
        std::int16_t exitCode = NimbrelMain(instance, 0, commandLine, SW_SHOWNORMAL);
        endedAtMs = Elapsed();
        return exitCode;
    }

    // The saver window's pixels, as system-palette indices, top row first;
    // null once the window is gone.
    static const Surface* SaverPixels() { return TopLevelSurface(SaverHost.SaverWindowHandle); }

    TempHome home;
    HINSTANCE instance = 0;
    DWORD endedAtMs = 0;
};
