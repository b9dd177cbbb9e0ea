// Where the setup dialog and its controls lie, laid out on the headless
// display in this process: the places a test of a real display clicks at.
#pragma once

#include "app/program_entry.h"
#include "platform/api.h"
#include "platform/user/scripted_input.h"
#include "resources/resources.h"
#include "tests/support/headless_platform.h"
#include "tests/support/saver_records.h"

#include <cstdint>

struct SetupLayout {
    RECT dialog{};
    RECT control{};

    // The control's rectangle from the dialog's top-left corner.
    RECT ControlInDialog() const
    {
        return RECT{static_cast<std::int16_t>(control.left - dialog.left),
                    static_cast<std::int16_t>(control.top - dialog.top),
                    static_cast<std::int16_t>(control.right - dialog.left),
                    static_cast<std::int16_t>(control.bottom - dialog.top)};
    }
};

// The dialog and its control `id` on a screen of `width` x `height`, at scale 1.
inline SetupLayout LayOutSetup(std::int16_t id, std::int16_t width = startScreenWidth,
                               std::int16_t height = startScreenHeight)
{
    ResetHeadlessPlatform(1000);
    SetDisplayBackend(MakeHeadlessDisplay(width, height));
    ResetSaverRecords();
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    SetupLayout layout;
    ScheduleAt(1100, [&layout, id] {
        HWND dialog = GetActiveWindow();
        GetWindowRect(dialog, &layout.dialog);
        GetWindowRect(GetDlgItem(dialog, id), &layout.control);
        EndDialog(dialog, IDCANCEL);
    });
    RunConfigureDialog(instance, FALSE);
    LeaveHeadlessPlatform();
    return layout;
}
