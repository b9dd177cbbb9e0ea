// The Windows display: each surface window a real window of Windows, its
// pixels shown through a DIB, what the user does fed into the input source.
#pragma once

#include "platform/user/display_driver.h"

#include <memory>

std::unique_ptr<DisplayBackend> MakeWindowsDisplay();
