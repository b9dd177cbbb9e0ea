// The configuration dialog ("Nimbrel Setup").
#pragma once

#include "platform/api.h"

// Readies what the dialog needs; FALSE when it cannot be shown.
BOOL PrepareConfigureDialog(HINSTANCE instance);

// The procedure of dialog template 2003.
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
