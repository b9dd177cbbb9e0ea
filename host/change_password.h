// The change-password dialog (template 2000) and the F1 message-filter hook.
#pragma once

#include "platform/api.h"

// Shared by all calls of the dialog procedure, so one dialog at a time; opening refills the
// handles.
struct ChangePasswordRecord {
    HWND oldEdit;     // 104
    HWND newEdit;     // 105
    HWND retypeEdit;  // 106
    HWND okButton;    // 1
    HWND oldLabel;    // 100
    HWND newLabel;    // 101
    HWND retypeLabel; // 102
    // Scrambled, never plain; empty means none.
    char StoredPassword[21];
    // Tells closing whether to quit help.
    BOOL HelpShown;
};

extern ChangePasswordRecord ChangePassword;

BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(std::int16_t code, WPARAM wParam, LPARAM lParam);
