// The default dialog procedure: the user's dialog procedure first, then the
// dialog manager's own handling of focus, the default push button, WM_CLOSE
// and WM_NEXTDLGCTL.
#include "platform/user/dialog_internal.h"

namespace {

// Handles each message of a dialog window by offering it to the user's dialog procedure and then,
// if it was not handled, applying the default behaviour. The helpers share the dialog's record:
// savedFocus remembers where the focus was, defaultId names the default button and defaultLook
// holds the button now drawn that way. UpdateDefaultLook brings the last in line with the focus,
// and so runs after focus and default id changes. User code can destroy the dialog during a call,
// so DefDlgProc looks the record up again before going on.
bool CanTakeFocus(const DialogRecord& record, HWND control)
{
    return IsDialogItem(record, control) && IsItemUsable(control);
}

// The procedure may destroy its own dialog, and the record with it.
BOOL CallDialogProcedure(DialogRecord& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied out because the record may no longer exist when the procedure returns.
    const HWND dialog = record.window;
    // A counter rather than a flag, since the procedure can be entered again by a message it
    // sends: the depth goes 1, 2, 1, and InsideDialogProcedure stays true until the outermost call
    // ends.
    ++record.procedureDepth;
    const BOOL handled = record.procedure(dialog, message, wParam, lParam);
    if (DialogRecord* after = FindDialog(dialog))
        --after->procedureDepth;
    return handled;
}

// wParam is the control itself when lParam's low word is set; otherwise 0
// for the next tab stop and non-zero for the previous one.
void NextDialogControl(DialogRecord& record, WPARAM wParam, LPARAM lParam)
{
    const HWND control = LOWORD(static_cast<DWORD>(lParam)) != 0
                             ? static_cast<HWND>(wParam)
                             : GetNextDlgTabItem(record.window, GetFocus(), wParam != 0);
    // A handle in wParam that is not an item of this dialog is ignored.
    if (IsDialogItem(record, control))
        SetDialogFocus(record, control);
}

void SetDefaultId(DialogRecord& record, std::int16_t id)
{
    record.defaultId = id;
    // The new button gets the look at once, unless a focused push button is holding it.
    UpdateDefaultLook(record);
}

void SaveFocus(DialogRecord& record)
{
    const HWND focus = GetFocus();
    // A focus outside the dialog's items leaves the earlier saved control in place.
    if (IsDialogItem(record, focus))
        record.savedFocus = focus;
}

void RestoreFocus(DialogRecord& record)
{
    HWND target = record.savedFocus;
    // The saved control may have been hidden or disabled meanwhile, or none was saved yet; the
    // first usable tab stop then takes its place.
    if (!CanTakeFocus(record, target))
        target = GetNextDlgTabItem(record.window, 0, FALSE);
    // Plain SetFocus, not SetDialogFocus, so returning to an edit does not reselect its text.
    if (target != 0)
        SetFocus(target);
    UpdateDefaultLook(record);
}

} // namespace

LRESULT DialogCode(HWND control)
{
    return control == 0 ? 0 : SendMessage(control, WM_GETDLGCODE, 0, 0);
}

bool IsPushButton(HWND control)
{
    // Both codes count, because UpdateDefaultLook switches a button between the two styles.
    return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void SendCommand(HWND dialog, std::int16_t id, HWND control, WORD code)
{
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, code));
}

void CancelDialog(DialogRecord& record)
{
    const HWND cancel = GetDlgItem(record.window, IDCANCEL);
    // Without a Cancel button the command is still sent, with 0 as the control.
    if (cancel != 0 && !IsWindowEnabled(cancel))
        return;
    SendCommand(record.window, IDCANCEL, cancel, BN_CLICKED);
}

void SetDialogFocus(DialogRecord& record, HWND control)
{
    if (control == 0)
        return;
    SetFocus(control);
    // Only controls that report a selection get the message; the range runs from 0 to 0xFFFF.
    if ((DialogCode(control) & DLGC_HASSETSEL) != 0)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    UpdateDefaultLook(record);
}

void UpdateDefaultLook(DialogRecord& record)
{
    const HWND focus = GetFocus();
    const bool focusInside = IsDialogItem(record, focus);
    if (focusInside)
        record.savedFocus = focus;
    HWND target = 0;
    if (focusInside && IsPushButton(focus)) {
        target = focus;
    } else if (record.defaultId != 0) {
        const HWND button = GetDlgItem(record.window, record.defaultId);
        // A default id that belongs to something other than a push button gives no button the
        // look.
        if (IsPushButton(button))
            target = button;
    }
    // The modal loop calls this after each message, so an unchanged target must not restyle and
    // redraw the buttons.
    if (target == record.defaultLook)
        return;
    // The old button loses the look before the new one gets it, so two are not drawn as default
    // together.
    if (record.defaultLook != 0 && IsWindow(record.defaultLook))
        SendMessage(record.defaultLook, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (target != 0)
        SendMessage(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    record.defaultLook = target;
}

bool InsideDialogProcedure(HWND dialog)
{
    const DialogRecord* record = FindDialog(dialog);
    return record != nullptr && record->procedureDepth > 0;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogRecord* record = FindDialog(dialog);
    if (record == nullptr) // messages of the window's creation
        return DefWindowProc(dialog, message, wParam, lParam);
    // A message the dialog procedure handled answers 0, as its result; only
    // WM_INITDIALOG answers the procedure's own TRUE or FALSE. So handling
    // WM_NCACTIVATE(FALSE) refuses to give the activation away.
    if (record->procedure != nullptr) {
        const BOOL handled = CallDialogProcedure(*record, message, wParam, lParam);
        if (message == WM_INITDIALOG)
            return handled;
        // WM_NCDESTROY goes on even when handled, otherwise the record would outlive its window.
        if (handled && message != WM_NCDESTROY)
            return 0;
        record = FindDialog(dialog);
        if (record == nullptr)
            return 0;
    }
    switch (message) {
    case WM_NCDESTROY:
        ForgetDialog(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_CLOSE:
        // Closing does not destroy the window here; it sends IDCANCEL, and the dialog procedure
        // decides whether to end the dialog.
        CancelDialog(*record);
        return 0;
    case WM_NEXTDLGCTL:
        NextDialogControl(*record, wParam, lParam);
        return 0;
    case DM_SETDEFID:
        SetDefaultId(*record, static_cast<std::int16_t>(wParam));
        return TRUE;
    case DM_GETDEFID:
        // Default id 1 answers 0x534B0001.
        return record->defaultId == 0
                   ? 0
                   : MAKELPARAM(static_cast<WORD>(record->defaultId), DC_HASDEFID);
    case WM_ACTIVATE:
        if (wParam == WA_INACTIVE)
            SaveFocus(*record);
        else
            RestoreFocus(*record);
        return 0;
    case WM_SETFOCUS:
        // The dialog window does not keep the focus for itself but passes it on to a control.
        RestoreFocus(*record);
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}
