/*
 * Runs the dialog that changes the saver's password. Opening it caches the control handles and the
 * stored, scrambled password in ChangePassword, and the later handlers depend on both. Edits to
 * the fields then decide which controls are enabled, and OK checks the old password, then the
 * retyped copy, and writes the scrambled new one to the ini file before the dialog closes. Typed
 * text lives only in FieldText locals, while the stored form stays in the shared record until
 * CloseDialog wipes it.
 */
#include "host/change_password.h"

#include "host/password.h"
#include "host/saver_host.h"
#include "host/secure_text.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

ChangePasswordRecord ChangePassword{};

namespace {

constexpr std::int16_t fieldLimit = 20;

// A field read with at most 20 characters, wiped when it goes.
struct FieldText {
    // One byte more than the limit, so 20 characters and their terminator fill the 21 bytes
    // exactly; zeroed so that it starts as an empty string.
    char text[fieldLimit + 1] = {};
    ~FieldText() { WipeText(text, sizeof text); }
};

void ReadField(HWND dialog, std::int16_t id, FieldText& field)
{
    // The parameter is a reference to the struct, so sizeof gives the array's 21 bytes, not the
    // size of a pointer.
    GetDlgItemText(dialog, id, field.text, sizeof field.text);
}

bool FieldIsEmpty(HWND dialog, std::int16_t id)
{
    FieldText field;
    ReadField(dialog, id, field);
    return field.text[0] == '\0';
}

bool PasswordStored()
{
    // A missing key and an empty value look the same here: both count as no password.
    return ChangePassword.StoredPassword[0] != '\0';
}

void EnableNewFields(BOOL enable)
{
    EnableWindow(ChangePassword.newEdit, enable);
    EnableWindow(ChangePassword.newLabel, enable);
    EnableWindow(ChangePassword.retypeEdit, enable);
    EnableWindow(ChangePassword.retypeLabel, enable);
}

BOOL InitChangePassword(HWND dialog)
{
    ChangePassword.oldEdit = GetDlgItem(dialog, IDC_OLD_PASSWORD);
    ChangePassword.newEdit = GetDlgItem(dialog, IDC_NEW_PASSWORD);
    ChangePassword.retypeEdit = GetDlgItem(dialog, IDC_RETYPE_PASSWORD);
    ChangePassword.okButton = GetDlgItem(dialog, IDOK);
    ChangePassword.oldLabel = GetDlgItem(dialog, IDC_OLD_LABEL);
    ChangePassword.newLabel = GetDlgItem(dialog, IDC_NEW_LABEL);
    ChangePassword.retypeLabel = GetDlgItem(dialog, IDC_RETYPE_LABEL);
    PostMessage(ChangePassword.oldEdit, EM_LIMITTEXT, fieldLimit, 0);
    PostMessage(ChangePassword.newEdit, EM_LIMITTEXT, fieldLimit, 0);
    PostMessage(ChangePassword.retypeEdit, EM_LIMITTEXT, fieldLimit, 0);
    // The empty default makes a missing key read as an empty string, which PasswordStored relies
    // on just below.
    GetPrivateProfileString(LoadedTexts.SharedSection, LoadedTexts.PasswordKey, "",
                            ChangePassword.StoredPassword, sizeof ChangePassword.StoredPassword,
                            LoadedTexts.IniFile);
    if (PasswordStored()) {
        // The new pair stays locked until OldFieldChanged finds text in the old field.
        EnableNewFields(FALSE);
        SetFocus(ChangePassword.oldEdit);
    } else {
        EnableWindow(ChangePassword.oldEdit, FALSE);
        EnableWindow(ChangePassword.oldLabel, FALSE);
        // With nothing stored there is nothing to check, so the old field is disabled. Enter is
        // pointed at Cancel, because OK stays disabled until a new password is typed.
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(ChangePassword.okButton, FALSE);
        SetFocus(ChangePassword.newEdit);
    }
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own choice.
    return FALSE;
}

void OldFieldChanged(HWND dialog)
{
    // Any text unlocks the new pair; whether it is the right password is tested only on OK.
    EnableNewFields(FieldIsEmpty(dialog, IDC_OLD_PASSWORD) ? FALSE : TRUE);
}

void NewFieldChanged(HWND dialog)
{
    bool empty = FieldIsEmpty(dialog, IDC_NEW_PASSWORD);
    // With a password stored, OK is enabled even when the new field is empty; otherwise it follows
    // the field, and so does the default button.
    if (PasswordStored()) {
        EnableWindow(ChangePassword.okButton, TRUE);
        return;
    }
    SendMessage(dialog, DM_SETDEFID, empty ? IDCANCEL : IDOK, 0);
    EnableWindow(ChangePassword.okButton, empty ? FALSE : TRUE);
}

// The dialog ends: help that started goes with it, and the stored form read
// at opening is not kept (the next opening reads it afresh).
void CloseDialog(HWND dialog, std::int16_t result)
{
    // EndDialog only marks the dialog for closing, so its handle still serves the QuitHelpIfShown
    // call that follows. The result is 1 after a save and 0 after Cancel.
    EndDialog(dialog, result);
    WipeText(ChangePassword.StoredPassword, sizeof ChangePassword.StoredPassword);
}

void QuitHelpIfShown(HWND dialog)
{
    if (ChangePassword.HelpShown)
        WinHelp(dialog, LoadedTexts.HelpFile, HELP_QUIT, 0);
}

void RejectOldPassword(HWND dialog)
{
    MessageBox(dialog, LoadedTexts.WrongOldMessage, LoadedTexts.ChangeCaption, MB_OK | MB_ICONHAND);
    SetDlgItemText(dialog, IDC_NEW_PASSWORD, "");
    SetDlgItemText(dialog, IDC_RETYPE_PASSWORD, "");
    SetDlgItemText(dialog, IDC_OLD_PASSWORD, "");
    SetFocus(ChangePassword.oldEdit);
}

void RejectMismatch(HWND dialog)
{
    MessageBox(dialog, LoadedTexts.MismatchMessage, LoadedTexts.ChangeCaption, MB_OK | MB_ICONHAND);
    // The old field is left alone, so the user need not type the old password again.
    SetDlgItemText(dialog, IDC_NEW_PASSWORD, "");
    SetDlgItemText(dialog, IDC_RETYPE_PASSWORD, "");
    SetFocus(ChangePassword.newEdit);
}

BOOL AcceptOrReject(HWND dialog)
{
    FieldText oldText;
    FieldText newText;
    FieldText retypeText;
    ReadField(dialog, IDC_OLD_PASSWORD, oldText);
    // The stored password is in scrambled form, so the typed one is scrambled before the two are
    // compared.
    ScramblePassword(oldText.text);
    ReadField(dialog, IDC_NEW_PASSWORD, newText);
    ReadField(dialog, IDC_RETYPE_PASSWORD, retypeText);
    // The old text is compared only when a password is stored; otherwise the disabled old field
    // plays no part.
    if (PasswordStored() && lstrcmpi(oldText.text, ChangePassword.StoredPassword) != 0) {
        RejectOldPassword(dialog);
        return TRUE;
    }
    if (lstrcmpi(newText.text, retypeText.text) != 0) {
        RejectMismatch(dialog);
        return TRUE;
    }
    // Scrambled only after the comparison with the retyped text, which is still as typed; doing it
    // earlier would set two different forms against each other.
    ScramblePassword(newText.text);
    // Written before the dialog closes: a password that was not stored keeps
    // it open, its fields as typed, for another try.
    if (!WritePrivateProfileString(LoadedTexts.SharedSection, LoadedTexts.PasswordKey, newText.text,
                                   LoadedTexts.IniFile)) {
        ReportSaveFailure(dialog, LoadedTexts.ChangeCaption);
        return TRUE;
    }
    CloseDialog(dialog, 1);
    QuitHelpIfShown(dialog);
    return TRUE;
}

void ShowHelp(HWND dialog)
{
    ChangePassword.HelpShown =
        WinHelp(dialog, LoadedTexts.HelpFile, HELP_CONTEXT, HELP_CONTEXT_PASSWORD);
    if (!ChangePassword.HelpShown)
        MessageBox(dialog, LoadedTexts.HelpMemoryMessage, SaverHost.SaverNameText, MB_OK);
}

BOOL Command(HWND dialog, WPARAM id)
{
    switch (id) {
    case IDC_OLD_PASSWORD:
        OldFieldChanged(dialog);
        return FALSE;
    case IDC_NEW_PASSWORD:
        NewFieldChanged(dialog);
        return FALSE;
    case IDOK:
        return AcceptOrReject(dialog);
    case IDCANCEL:
        CloseDialog(dialog, 0);
        QuitHelpIfShown(dialog);
        return TRUE;
    case IDC_PASSWORD_HELP:
        ShowHelp(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Returns TRUE for a handled message and FALSE to leave it to the dialog manager, except for
// WM_INITDIALOG, where the result concerns the focus. A HelpMessage of zero is ruled out first,
// since zero is also the number of WM_NULL, which would then open help.
BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    // The help message is registered at run time, so it cannot be a case label.
    if (SaverHost.HelpMessage != 0 && message == SaverHost.HelpMessage) {
        ShowHelp(hDlg);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        return InitChangePassword(hDlg);
    case WM_COMMAND:
        return Command(hDlg, wParam);
    default:
        return FALSE;
    }
}
