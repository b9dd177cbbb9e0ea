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

void HandleMessage(DialogRecord& record, MSG& message)
{
    if (CallMessageFilter(&message, MSGF_DIALOGBOX))
        return;
    if (ForThisDialog(record, message.hwnd) && HandleDialogKey(record, message))
        return;
    TranslateMessage(&message);
    DispatchMessage(&message);
}

// Runs until EndDialog, the destruction of the dialog or WM_QUIT (which is
// posted again for the loop outside). The record lives until the caller
// forgets the dialog, so it stays valid across everything dispatched here.
void RunModalLoop(DialogRecord& record)
{
    if (!record.ended)
        ShowWindow(record.window, SW_SHOWNORMAL);
    MSG message{};
    while (!record.ended && IsWindow(record.window)) {
        if (!GetMessage(&message, 0, 0, 0)) {
            PostQuitMessage(static_cast<std::int16_t>(message.wParam));
            return;
        }
        HandleMessage(record, message);
        if (!record.ended && IsWindow(record.window))
            UpdateDefaultLook(record);
    }
}

} // namespace

std::int16_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner,
                       DLGPROC procedure)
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
    const bool disableOwner = owner != 0 && IsWindowEnabled(owner);
    const HWND window = CreateDialogFromTemplate(instance, *dialog, owner, procedure);
    if (window == 0)
        return -1;
    if (disableOwner)
        EnableWindow(owner, FALSE);
    DialogRecord& record = *FindDialog(window);
    RunModalLoop(record);
    const std::int16_t result = record.result;

    // The owner is enabled again before the dialog goes, so that the
    // activation can return to it.
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(window)) {
        ShowWindow(window, SW_HIDE);
        DestroyWindow(window);
    }
    ForgetDialog(window);
    if (owner != 0 && IsWindow(owner))
        SetActiveWindow(owner);
    return result;
}

void EndDialog(HWND dialog, std::int16_t result)
{
    DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return;
    record->ended = true;
    record->result = result;
    // Wakes the modal loop when the call came from outside any message.
    PostMessage(dialog, WM_NULL, 0, 0);
}
