#include "host/unlock_prompt.h"

#include "host/password.h"
#include "host/saver_host.h"
#include "host/secure_text.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

UnlockPromptRecord UnlockPrompt{};

namespace {

constexpr std::int16_t passwordHolderSize = 21; // 20 characters and the zero
constexpr WPARAM passwordLimit = 20;

// The incorrect-password box's procedure; the box always ends with 1.
BOOL DLGINVALIDPASSWORD(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

void SetIcon(HWND dialog, const char* stockIcon)
{
    SendDlgItemMessage(dialog, IDC_PROMPT_ICON, STM_SETICON, LoadIcon(0, stockIcon), 0);
}

// On a desktop of several monitors, the middle of the screen may be the
// seam between two: the prompt comes up on the monitor the user looks at,
// the one under the pointer.
void CentreOnPointersMonitor(HWND dialog)
{
    RECT outer{};
    GetWindowRect(dialog, &outer);
    auto width = static_cast<std::int16_t>(outer.right - outer.left);
    auto height = static_cast<std::int16_t>(outer.bottom - outer.top);
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    GetMonitorInfo(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    // The middle of the area less half the width: for an area from 1920 to 3840 and a width of
    // 300, x is 2880 - 150 = 2730.
    auto x = static_cast<std::int16_t>((area.left + area.right) / 2 - width / 2);
    auto y = static_cast<std::int16_t>((area.top + area.bottom) / 2 - height / 2);
    // No repaint is asked for, as InitPrompt shows the dialog afterwards.
    MoveWindow(dialog, x, y, width, height, FALSE);
}

BOOL InitPrompt(HWND dialog)
{
    SetIcon(dialog, IDI_EXCLAMATION);
    SetWindowText(dialog, SaverHost.SaverNameText);
    CentreOnPointersMonitor(dialog);
    PostMessage(GetDlgItem(dialog, IDC_PASSWORD_EDIT), EM_LIMITTEXT, passwordLimit, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Greys Close in the prompt's own copy of the system menu; CancelPrompt drops that copy again.
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
    // TRUE: the dialog manager puts the focus on the password field.
    return TRUE;
}

// Compares scrambled forms only; both holders are wiped before returning.
bool TypedPasswordMatches(HWND dialog)
{
    char typed[passwordHolderSize] = {};
    char stored[passwordHolderSize] = {};
    // The size counts the closing zero, so at most 20 characters are read, as many as the
    // change-password dialog accepts.
    GetDlgItemText(dialog, IDC_PASSWORD_EDIT, typed, passwordHolderSize);
    GetPrivateProfileString(LoadedTexts.SharedSection, LoadedTexts.PasswordKey, "", stored,
                            passwordHolderSize, LoadedTexts.IniFile);
    // A stored form that cannot be read matches nothing, not even an empty field.
    bool storedRead = LastProfileFailure().error == 0;
    // Scrambling also upper-cases, so the case typed does not matter. An empty field stays empty
    // and matches when the read succeeded and no password is stored.
    ScramblePassword(typed);
    bool matches = storedRead && lstrcmpi(stored, typed) == 0;
    WipeText(typed, sizeof typed);
    WipeText(stored, sizeof stored);
    return matches;
}

void ShowInvalidPasswordBox(HWND dialog)
{
    // Set before the box opens, because opening it takes the activation from the prompt, and
    // DLGGETPASSWORD refuses that while the flag is 0.
    UnlockPrompt.invalidBoxUp = 1;
    FARPROC box = MakeProcInstance(AsFarProc(DLGINVALIDPASSWORD), SaverHost.ModuleInstance);
    // If no thunk can be had, the box is left out and the attempt still fails.
    if (box != nullptr) {
        DialogBox(SaverHost.ModuleInstance, MAKEINTRESOURCE(DLG_INVALID_PASSWORD), dialog,
                  FromFarProc<DLGPROC>(box));
        FreeProcInstance(box);
    }
    UnlockPrompt.invalidBoxUp = 0;
}

BOOL CancelPrompt(HWND dialog)
{
    // TRUE puts the standard system menu back, undoing the greyed Close.
    GetSystemMenu(dialog, TRUE);
    EndDialog(dialog, 0);
    return FALSE;
}

BOOL PromptCommand(HWND dialog, WPARAM id)
{
    // The cast keeps the low 16 bits, where the control number is.
    switch (static_cast<std::int16_t>(id)) {
    case IDOK:
        if (TypedPasswordMatches(dialog)) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        ShowInvalidPasswordBox(dialog);
        // A wrong password ends the prompt as Cancel does: CheckUnlock returns FALSE, and the next
        // try needs a new trigger.
        return CancelPrompt(dialog);
    case IDCANCEL:
        return CancelPrompt(dialog);
    default:
        return FALSE;
    }
}

// TRUE refuses the command.
BOOL PromptSystemCommand(WPARAM command)
{
    switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        // Refused only while the prompt stands alone; with the box up, the command is left to
        // default handling.
        return UnlockPrompt.invalidBoxUp == 0 ? TRUE : FALSE;
    case SC_CLOSE:
    case SC_TASKLIST:
    case SC_HOTKEY:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL InitInvalidBox(HWND box)
{
    // Cleared at each opening, since the previous box left it at 1.
    UnlockPrompt.invalidBoxClosed = 0;
    SetIcon(box, IDI_HAND);
    ShowWindow(box, SW_SHOWNORMAL);
    SetWindowText(box, SaverHost.SaverNameText);
    return TRUE;
}

BOOL InvalidBoxSystemCommand(WPARAM command)
{
    switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
    case SC_TASKLIST:
    case SC_HOTKEY:
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return InitPrompt(dialog);
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // Handled, so the prompt keeps the activation, unless it is passing
        // it to the incorrect-password box.
        return wParam == 0 && UnlockPrompt.invalidBoxUp == 0 ? TRUE : FALSE;
    case WM_COMMAND:
        return PromptCommand(dialog, wParam);
    case WM_SYSCOMMAND:
        return PromptSystemCommand(wParam);
    default:
        return FALSE;
    }
}

namespace {

BOOL DLGINVALIDPASSWORD(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return InitInvalidBox(box);
    case WM_COMMAND:
        // Set before EndDialog, so that the deactivation that comes with closing is let through
        // below. Any command from the box closes it.
        UnlockPrompt.invalidBoxClosed = 1;
        EndDialog(box, 1);
        return TRUE;
    case WM_NCACTIVATE:
        // TRUE keeps the activation with the box until a command has closed it.
        return wParam == 0 && UnlockPrompt.invalidBoxClosed == 0 ? TRUE : FALSE;
    case WM_SYSCOMMAND:
        return InvalidBoxSystemCommand(wParam);
    default:
        return FALSE;
    }
}

} // namespace
