// The headless display: no screen at all. Surfaces stay in memory, where
// tests and `record` read them; waiting is sleeping.
#pragma once

#include "platform/display/backend.h"

// A screen of the given size; a size of 0 keeps the current screen size.
std::unique_ptr<DisplayBackend> MakeHeadlessDisplay(std::int16_t width = 0,
                                                    std::int16_t height = 0);
