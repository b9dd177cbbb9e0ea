// The Windows display: each surface window a real window of Windows, its
// pixels shown through a DIB, what the user does fed into the input source.
#pragma once

#include "platform/user/display_driver.h"

#include <cstdint>
#include <memory>

// Windows of another program handed over on the command line, 0 for none.
struct WindowsDisplayOptions {
    // The preview window: the screen is its client area, the saver a child
    // window in it that follows its size and reads no input, and the run
    // ends when it goes.
    std::uintptr_t hostWindow = 0;
    // The owner of the dialogs: they are modal to it, and end when it goes.
    std::uintptr_t ownerWindow = 0;
};

std::unique_ptr<DisplayBackend> MakeWindowsDisplay(const WindowsDisplayOptions& options = {});
