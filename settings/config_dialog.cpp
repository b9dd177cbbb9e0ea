#include "settings/config_dialog.h"

BOOL PrepareConfigureDialog(HINSTANCE)
{
    return TRUE;
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_COMMAND:
        if (static_cast<std::int16_t>(wParam) != IDOK && static_cast<std::int16_t>(wParam) != IDCANCEL)
            return FALSE;
        EndDialog(dialog, static_cast<std::int16_t>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}
