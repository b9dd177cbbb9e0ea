// What the dialog manager's files share: the record of each open dialog and
// the helpers that template building, the modal loop and the default dialog
// procedure call on one another. Not part of the API.
#pragma once

#include "platform/layer_internal.h"

#include "platform/user/dialog.h"

#include <memory>
#include <vector>

// The window class of every dialog box; its procedure is DefDlgProc.
inline constexpr const char* dialogClassName = "NimbrelDialog";

// DM_GETDEFID puts this in the high word when the dialog has a default id.
constexpr WORD DC_HASDEFID = 0x534B;

// What EndDialog tells the modal loop of a dialog box. The loop owns it, so
// it outlives the dialog's record, which goes when the window is destroyed.
struct DialogOutcome {
    bool ended = false;
    std::int16_t result = 0;
};

// One per dialog window, from its creation to its WM_NCDESTROY.
struct DialogRecord {
    HWND window = 0;
    DLGPROC procedure = nullptr;
    std::vector<HWND> items; // in template order, which is also the tab order
    POINT baseUnits{};
    std::int16_t defaultId = 0; // 0: none, Enter then means IDOK
    HWND defaultLook = 0;       // the push button drawn as the default one
    HWND savedFocus = 0;        // the control to give the focus back to
    int procedureDepth = 0;     // > 0 while the dialog procedure runs
    DialogOutcome* outcome = nullptr;
};

struct DialogManagerRecord {
    std::vector<std::unique_ptr<DialogRecord>> dialogs;
};

extern DialogManagerRecord DialogManager;

DialogRecord* FindDialog(HWND dialog);
bool IsDialogItem(const DialogRecord& record, HWND window);
// Visible and enabled by its own style, as the dialog manager judges a
// control: the dialog itself is still hidden while WM_INITDIALOG runs.
bool IsItemUsable(HWND item);

// The base units of the dialog font: pixels per 4 horizontal and per 8
// vertical dialog units.
POINT DialogBaseUnits();

// Builds the dialog window and its controls and runs WM_INITDIALOG, which
// gets `initParam`; 0 when the window or one of its controls cannot be made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                              DLGPROC procedure, LPARAM initParam, DialogOutcome& outcome);
// Drops the record of a dialog whose window is going (WM_NCDESTROY).
void ForgetDialog(HWND dialog);
void ResetDialogManager();

// DialogBoxIndirect with the value WM_INITDIALOG gets and the code that the
// message filter hooks see for the loop's messages.
std::int16_t RunDialogBox(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                          DLGPROC procedure, LPARAM initParam, std::int16_t filterCode);

// The dialog's keyboard interface; true when it took the message.
bool HandleDialogKey(DialogRecord& record, MSG& message);

// Moves the focus to a control of the dialog the way the keyboard does:
// an edit gets all its text selected, and the default look follows.
void SetDialogFocus(DialogRecord& record, HWND control);
// Gives the default push button's look to the focused push button, or to
// the button of the default id when the focus is elsewhere.
void UpdateDefaultLook(DialogRecord& record);
LRESULT DialogCode(HWND control);
bool IsPushButton(HWND control);
void SendCommand(HWND dialog, std::int16_t id, HWND control, WORD code);
// Esc and WM_CLOSE: IDCANCEL, unless the dialog's Cancel button is disabled.
void CancelDialog(DialogRecord& record);

// True while the dialog procedure of `dialog` is running: what its own code
// asks of its controls, such as a password edit's text.
bool InsideDialogProcedure(HWND dialog);
