// The dialog's keyboard interface: Tab and Shift+Tab through the tab stops,
// arrows inside a group, Enter, Esc and mnemonics. A control keeps the keys
// that its WM_GETDLGCODE asks for.
#include "platform/gdi/text.h"
#include "platform/kernel/text.h"
#include "platform/user/dialog_internal.h"

#include <cstddef>

namespace {

bool ShiftDown()
{
    return GetKeyState(VK_SHIFT) < 0;
}

LRESULT DialogCodeFor(HWND control, MSG& message)
{
    return control == 0 ? 0 : SendMessage(control, WM_GETDLGCODE, 0, FarPointer(&message));
}

void MoveToTabStop(DialogRecord& record, bool previous)
{
    const HWND next = GetNextDlgTabItem(record.window, GetFocus(), previous ? TRUE : FALSE);
    SetDialogFocus(record, next);
}

// Statics and group boxes belong to groups but never take the focus.
void MoveInGroup(DialogRecord& record, bool previous)
{
    const HWND focus = GetFocus();
    if (!IsDialogItem(record, focus))
        return;
    HWND next = focus;
    for (std::size_t step = 0; step < record.items.size(); ++step) {
        next = GetNextDlgGroupItem(record.window, next, previous ? TRUE : FALSE);
        if (next == 0 || next == focus)
            return;
        if ((DialogCode(next) & DLGC_STATIC) == 0)
            break;
    }
    SetDialogFocus(record, next);
    if ((DialogCode(next) & DLGC_RADIOBUTTON) != 0)
        SendMessage(next, BM_CLICK, 0, 0);
}

// Enter: the focused push button, else the default id (IDOK when none);
// a disabled button does nothing.
void PressDefaultButton(DialogRecord& record)
{
    const HWND focus = GetFocus();
    HWND button;
    std::int16_t id;
    if (IsDialogItem(record, focus) && IsPushButton(focus)) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        const DWORD defaultId = static_cast<DWORD>(SendMessage(record.window, DM_GETDEFID, 0, 0));
        id = HIWORD(defaultId) == DC_HASDEFID ? static_cast<std::int16_t>(LOWORD(defaultId)) : IDOK;
        button = GetDlgItem(record.window, id);
    }
    if (button != 0 && !IsWindowEnabled(button))
        return;
    SendCommand(record.window, id, button, BN_CLICKED);
}

bool HandleKeyDown(DialogRecord& record, MSG& message)
{
    const LRESULT code =
        DialogCodeFor(IsDialogItem(record, message.hwnd) ? message.hwnd : 0, message);
    if ((code & DLGC_WANTALLKEYS) != 0)
        return false;
    switch (message.wParam) {
    case VK_TAB:
        if ((code & DLGC_WANTTAB) != 0)
            return false;
        MoveToTabStop(record, ShiftDown());
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if ((code & DLGC_WANTARROWS) != 0)
            return false;
        MoveInGroup(record, message.wParam == VK_LEFT || message.wParam == VK_UP);
        return true;
    case VK_RETURN:
        PressDefaultButton(record);
        return true;
    case VK_ESCAPE:
        CancelDialog(record);
        return true;
    default:
        return false;
    }
}

bool CanTakeFocus(HWND control)
{
    return IsItemUsable(control) && (DialogCode(control) & DLGC_STATIC) == 0;
}

// A label hands the focus to the first control after it that can take it;
// a button is clicked, as the mouse would.
void ActivateMnemonic(DialogRecord& record, std::size_t index)
{
    const HWND item = record.items[index];
    if ((DialogCode(item) & DLGC_STATIC) != 0) {
        for (std::size_t next = index + 1; next < record.items.size(); ++next) {
            if (CanTakeFocus(record.items[next])) {
                SetDialogFocus(record, record.items[next]);
                return;
            }
        }
        return;
    }
    SetDialogFocus(record, item);
    SendMessage(item, BM_CLICK, 0, 0);
}

bool HasMnemonic(HWND item, char wanted)
{
    if (!IsItemUsable(item))
        return false;
    if ((DialogCode(item) & (DLGC_STATIC | DLGC_BUTTON)) == 0)
        return false;
    const auto style = static_cast<DWORD>(GetWindowLong(item, GWL_STYLE));
    if ((DialogCode(item) & DLGC_STATIC) != 0 && (style & SS_NOPREFIX) != 0)
        return false;
    char text[256];
    GetWindowText(item, text, sizeof text);
    return MnemonicOf(text) == wanted;
}

// The search starts after the focused control and wraps, so pressing the
// same letter again reaches the next control that carries it.
bool HandleMnemonic(DialogRecord& record, char character)
{
    const char wanted = AnsiUpperChar(character);
    if (wanted == 0 || record.items.empty())
        return false;
    const std::size_t count = record.items.size();
    std::size_t start = count - 1;
    for (std::size_t i = 0; i < count; ++i)
        if (record.items[i] == GetFocus())
            start = i;
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t index = (start + step) % count;
        if (HasMnemonic(record.items[index], wanted)) {
            ActivateMnemonic(record, index);
            return true;
        }
    }
    return false;
}

// A bare letter is a mnemonic unless the focused control takes characters.
bool HandleChar(DialogRecord& record, MSG& message)
{
    const auto character = static_cast<unsigned char>(message.wParam);
    if (character <= ' ')
        return false;
    const HWND control = IsDialogItem(record, message.hwnd) ? message.hwnd : 0;
    if ((DialogCodeFor(control, message) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) != 0)
        return false;
    return HandleMnemonic(record, static_cast<char>(character));
}

} // namespace

bool HandleDialogKey(DialogRecord& record, MSG& message)
{
    switch (message.message) {
    case WM_KEYDOWN:
        return HandleKeyDown(record, message);
    case WM_CHAR:
        return HandleChar(record, message);
    case WM_SYSCHAR:
        return HandleMnemonic(record, static_cast<char>(message.wParam));
    default:
        return false;
    }
}
