// The saver's dialogs driven as a person would: the program runs in this
// process on the headless display and the virtual clock, and each step of
// a script acts through the input source 50 ms after the one before, from
// inside whatever modal loop is running then.
#pragma once

#include "app/program_entry.h"
#include "engine/image_generator.h"
#include "engine/saver_engine.h"
#include "host/change_password.h"
#include "host/password.h"
#include "host/saver_input.h"
#include "host/unlock_prompt.h"
#include "palette/palette_animator.h"
#include "platform/api.h"
#include "platform/user/scripted_input.h"
#include "resources/resources.h"
#include "settings/config_dialog.h"
#include "settings/settings_store.h"
#include "tests/support/headless_platform.h"
#include "tests/support/saver_records.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace saver_dialogs {

using Action = std::function<void()>;

// The dialog that has the activation: the one a person is looking at.
inline HWND Active()
{
    return GetActiveWindow();
}

inline HWND Item(std::int16_t id)
{
    return GetDlgItem(Active(), id);
}

inline std::string Caption(HWND window)
{
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

inline std::string TextOf(std::int16_t id)
{
    return Caption(Item(id));
}

inline bool Enabled(std::int16_t id)
{
    return IsWindowEnabled(Item(id)) != FALSE;
}

inline POINT Centre(HWND window)
{
    RECT area{};
    GetWindowRect(window, &area);
    return POINT{static_cast<std::int16_t>((area.left + area.right) / 2),
                 static_cast<std::int16_t>((area.top + area.bottom) / 2)};
}

inline void Click(std::int16_t id)
{
    const POINT at = Centre(Item(id));
    ClickAt(at.x, at.y);
}

// A click `x` pixels from a control's left edge (from its right edge when
// negative), half-way down.
inline void ClickAcross(std::int16_t id, int x)
{
    RECT area{};
    GetWindowRect(Item(id), &area);
    const int atX = x >= 0 ? area.left + x : area.right + x;
    const int atY = (area.top + area.bottom) / 2;
    ClickAt(static_cast<std::int16_t>(atX), static_cast<std::int16_t>(atY));
}

// The push button that Enter presses when the focus is on no push button.
inline std::int16_t DefaultId()
{
    return static_cast<std::int16_t>(
        LOWORD(static_cast<DWORD>(SendMessage(Active(), DM_GETDEFID, 0, 0))));
}

inline bool LooksDefault(std::int16_t id)
{
    return (static_cast<DWORD>(GetWindowLong(Item(id), GWL_STYLE)) & 0x0F) == BS_DEFPUSHBUTTON;
}

// The stored form of a password, as the change-password dialog writes it.
inline std::string Scrambled(std::string text)
{
    ScramblePassword(text.data());
    return text;
}

class SaverDialogTest : public HeadlessPlatformTest {
protected:
    static constexpr DWORD startTick = 5000;

    void SetUp() override
    {
        ResetHeadlessPlatform(startTick);
        ResetSaverRecords(); // the saver may run too
        instance = RegisterModule(SaverModuleResources);
    }

    // Schedules the steps 50 ms apart, and a guard after them that ends a
    // run which outlives its script.
    static void Script(std::vector<Action> steps)
    {
        DWORD tick = GetTickCount();
        for (Action& step : steps) {
            tick += 50;
            ScheduleAt(tick, std::move(step));
        }
        ScheduleAt(tick + 5000, [] {
            ADD_FAILURE() << "the run outlived its script";
            PostQuitMessage(outlivedExitCode);
        });
    }

    // The program with `commandLine` to its end; the exit code.
    std::int16_t RunProgram(const char* commandLine, std::vector<Action> steps)
    {
        Script(std::move(steps));
        const std::int16_t exitCode = NimbrelMain(instance, 0, commandLine, SW_SHOWNORMAL);
        ClearSchedule(); // the guard, and whatever the run left undone
        return exitCode;
    }

    // The setup dialog as configuration mode opens it.
    std::int16_t RunSetup(std::vector<Action> steps) { return RunProgram("/c", std::move(steps)); }

    void WriteIni(const std::string& text) { home.WriteFile("control.ini", text); }
    std::string IniText() const { return home.ReadFile("control.ini"); }
    bool IniExists() const { return std::filesystem::exists(home.Home() + "/control.ini"); }

    static constexpr std::int16_t outlivedExitCode = 99;

    TempHome home;
    HINSTANCE instance = 0;
};

} // namespace saver_dialogs
