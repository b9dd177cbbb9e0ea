// The "Nimbrel Setup" dialog (template 2003).
#pragma once

#include "platform/api.h"

struct ConfigureDialogRecord {
    HWND setPasswordButton;
    HWND okButton;
    // Sixteen bits are enough for the setting ranges of the settings store, the widest of which
    // ends at 1000.
    std::int16_t position;
    std::int16_t minimum;
    std::int16_t maximum;
};

extern ConfigureDialogRecord ConfigureDialog;

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PrepareConfigureDialog(HINSTANCE instance);
