#include "host/change_password.h"

#include "host/saver_host.h"

namespace {

// From a control up to the dialog box that holds it.
HWND OwnDialogWindow(HWND window)
{
    while ((static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_CHILD) != 0) {
        auto parent = static_cast<HWND>(GetWindowWord(window, GWW_HWNDPARENT));
        if (parent == 0)
            break;
        window = parent;
    }
    return window;
}

bool IsHelpKey(const MSG* message)
{
    return message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_F1 &&
           message->hwnd != 0;
}

} // namespace

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(std::int16_t code, WPARAM wParam, LPARAM lParam)
{
    // Menus, scroll bars, moving and sizing: left alone, not passed on.
    if (code > 0)
        return 0;
    const MSG* message = code == MSGF_DIALOGBOX ? FarPointerAs<MSG>(lParam) : nullptr;
    if (!IsHelpKey(message))
        return DefHookProc(code, wParam, lParam, &SaverHost.PreviousHook);
    PostMessage(OwnDialogWindow(message->hwnd), SaverHost.HelpMessage, 0, 0);
    return 1;
}
