// The modal loop of DialogBox: the owner is disabled while the dialog runs,
// and every other window keeps being served, so timers go on behind it.
#include "platform/kernel/failures.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog_internal.h"

namespace {

bool ForThisDialog(const DialogRecord& record, HWND window)
{
    return window == record.window || IsDialogItem(record, window);
}

void HandleMessage(HWND dialog, MSG& message, std::int16_t filterCode)
{
    if (CallMessageFilter(&message, filterCode))
        return;
    DialogRecord* record = FindDialog(dialog);
    if (record != nullptr && ForThisDialog(*record, message.hwnd) &&
        HandleDialogKey(*record, message))
        return;
    TranslateMessage(&message);
    DispatchMessage(&message);
}

// Runs until EndDialog, the destruction of the dialog or WM_QUIT (which is
// posted again for the loop outside). The dialog's record goes with its
// window, so it is looked up again after everything dispatched here.
void RunModalLoop(HWND dialog, const DialogOutcome& outcome, std::int16_t filterCode)
{
    if (!outcome.ended)
        ShowWindow(dialog, SW_SHOWNORMAL);
    MSG message{};
    while (!outcome.ended && IsWindow(dialog)) {
        if (!GetMessage(&message, 0, 0, 0)) {
            PostQuitMessage(static_cast<std::int16_t>(message.wParam));
            return;
        }
        HandleMessage(dialog, message, filterCode);
        DialogRecord* record = FindDialog(dialog);
        if (!outcome.ended && record != nullptr)
            UpdateDefaultLook(*record);
    }
}

} // namespace

std::int16_t RunDialogBox(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                          DLGPROC procedure, LPARAM initParam, std::int16_t filterCode)
{
    const bool disableOwner = owner != 0 && IsWindowEnabled(owner);
    DialogOutcome outcome;
    const HWND window =
        CreateDialogFromTemplate(instance, dialog, owner, procedure, initParam, outcome);
    if (window == 0)
        return -1;
    if (disableOwner)
        EnableWindow(owner, FALSE);
    RunModalLoop(window, outcome, filterCode);

    // The owner is enabled again before the dialog goes, so that the
    // activation can return to it.
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(window)) {
        ShowWindow(window, SW_HIDE);
        DestroyWindow(window);
    }
    if (owner != 0 && IsWindow(owner))
        SetActiveWindow(owner);
    return outcome.result;
}

std::int16_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure)
{
    const DialogTemplate* dialog = FindDialogTemplate(instance, templateName);
    if (dialog == nullptr)
        return -1;
    return DialogBoxIndirect(instance, dialog, owner, procedure);
}

std::int16_t DialogBoxIndirect(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC procedure)
{
    if (dialog == nullptr || ShouldFail(Failure::DialogBox))
        return -1;
    return RunDialogBox(instance, *dialog, owner, procedure, 0, MSGF_DIALOGBOX);
}

void EndDialog(HWND dialog, std::int16_t result)
{
    DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return;
    record->outcome->ended = true;
    record->outcome->result = result;
    // Wakes the modal loop when the call came from outside any message.
    PostMessage(dialog, WM_NULL, 0, 0);
}
