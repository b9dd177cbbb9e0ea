// The unlock prompt of a protected saver, and the incorrect-password box
// shown over it.
#pragma once

#include "platform/api.h"

struct UnlockPromptRecord {
    std::int16_t invalidBoxUp;     // the incorrect-password box is shown
    std::int16_t invalidBoxClosed; // the box has its command and is ending
};

extern UnlockPromptRecord UnlockPrompt;

// The prompt ends with 1 for the correct password and 0 otherwise.
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
