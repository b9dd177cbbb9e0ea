// The change-password dialog and the F1 help key of the program's dialogs.
#pragma once

#include "platform/api.h"

// The WH_MSGFILTER hook: in a dialog box, F1 becomes the registered help
// message posted to the dialog's own window.
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(std::int16_t code, WPARAM wParam, LPARAM lParam);
