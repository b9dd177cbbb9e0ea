// Building a dialog box from its template: the window, its controls in
// template order, the default push button, WM_INITDIALOG and the first focus.
#include "platform/gdi/text.h"
#include "platform/kernel/text.h"
#include "platform/user/control_classes.h"
#include "platform/user/dialog_internal.h"

#include <algorithm>

DialogManagerRecord DialogManager;

namespace {

// A base of base.x pixels spans 4 horizontal units. Multiplying before dividing keeps the
// fraction: with base.x 6, 10 units give 60 / 4 = 15 pixels, where 10 / 4 first would give 12.
std::int16_t ScaleX(POINT base, std::int16_t units)
{
    return static_cast<std::int16_t>(units * base.x / 4);
}

std::int16_t ScaleY(POINT base, std::int16_t units)
{
    return static_cast<std::int16_t>(units * base.y / 8);
}

bool IsButtonClass(const char* className)
{
    return lstrcmpi(className, "BUTTON") == 0;
}

// The template places a dialog relative to its owner's client area, or to
// the screen when it has no owner or asks for absolute alignment.
POINT DialogOrigin(const DialogTemplate& dialog, HWND owner, POINT base)
{
    POINT origin{ScaleX(base, dialog.x), ScaleY(base, dialog.y)};
    if (owner != 0 && (dialog.style & DS_ABSALIGN) == 0)
        ClientToScreen(owner, &origin);
    return origin;
}

// The template gives the client size; the frame around it is whatever the
// window manager makes of the style, so it is measured, not assumed.
void FitFrameToClient(HWND window, POINT origin, std::int16_t clientWidth,
                      std::int16_t clientHeight)
{
    RECT outer;
    RECT inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    // The window was created with the client size as its outer size, so its client area is too
    // small by the frame. Asking for 200 gives an outer width of 200 and perhaps an inner one of
    // 194; the frame is then 6 and the window is moved to a width of 206.
    const int frameWidth = (outer.right - outer.left) - (inner.right - inner.left);
    const int frameHeight = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    MoveWindow(window, origin.x, origin.y, static_cast<std::int16_t>(clientWidth + frameWidth),
               static_cast<std::int16_t>(clientHeight + frameHeight), FALSE);
}

// The menu argument of a child window carries its control id. The cast through WORD stops a
// negative id from being sign-extended: -1 travels as 65535.
HWND CreateItem(HINSTANCE instance, HWND dialog, POINT base, const DialogItemTemplate& item)
{
    return CreateWindowEx(0, item.className, item.text, item.style | WS_CHILD | WS_VISIBLE,
                          ScaleX(base, item.x), ScaleY(base, item.y), ScaleX(base, item.cx),
                          ScaleY(base, item.cy), dialog,
                          static_cast<HMENU>(static_cast<WORD>(item.id)), instance, nullptr);
}

bool CreateItems(HINSTANCE instance, const DialogTemplate& dialog, DialogRecord& record)
{
    for (std::uint16_t i = 0; i < dialog.itemCount; ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        HWND control = CreateItem(instance, record.window, record.baseUnits, item);
        // The controls made so far stay in the record; the caller destroys the dialog window, and
        // they go with it as its children.
        if (control == 0)
            return false;
        record.items.push_back(control);
        const bool defaultButton =
            IsButtonClass(item.className) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // The first default push button in template order wins; later ones leave the default id
        // and the default look alone.
        if (defaultButton && record.defaultId == 0) {
            record.defaultId = item.id;
            record.defaultLook = control;
        }
    }
    return true;
}

// WM_INITDIALOG runs application code that may destroy the dialog and with it `record`. The handle
// is therefore copied first, and the record is looked up again before anything more is done with
// it.
void InitDialog(DialogRecord& record, LPARAM initParam)
{
    const HWND window = record.window;
    const HWND firstTabStop = GetNextDlgTabItem(window, 0, FALSE);
    const LRESULT setFocus = SendMessage(window, WM_INITDIALOG, firstTabStop, initParam);
    DialogRecord* current = FindDialog(window);
    if (current == nullptr || !IsWindow(window))
        return;
    // A nonzero answer asks for the focus to go to the first tab stop. Zero means the procedure
    // placed the focus itself, so only the default button's look is brought in line with it.
    if (setFocus != 0 && firstTabStop != 0)
        SetDialogFocus(*current, firstTabStop);
    else
        UpdateDefaultLook(*current);
}

} // namespace

POINT DialogBaseUnits()
{
    const TextBaseUnits base = GetTextBaseUnits();
    return POINT{base.x, base.y};
}

// Returns null for a zero handle and for a dialog whose record is gone. The pointer survives the
// opening of other dialogs, since the vector holds owning pointers and not the records, but not
// ForgetDialog for this one.
DialogRecord* FindDialog(HWND dialog)
{
    if (dialog == 0)
        return nullptr;
    for (const std::unique_ptr<DialogRecord>& record : DialogManager.dialogs)
        if (record->window == dialog)
            return record.get();
    return nullptr;
}

bool IsDialogItem(const DialogRecord& record, HWND window)
{
    return window != 0 &&
           std::find(record.items.begin(), record.items.end(), window) != record.items.end();
}

bool IsItemUsable(HWND item)
{
    const auto style = static_cast<DWORD>(GetWindowLong(item, GWL_STYLE));
    // Both bits are masked and compared with WS_VISIBLE alone, so a control that is visible but
    // also disabled fails, as does a hidden one.
    return IsWindow(item) && (style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

void ForgetDialog(HWND dialog)
{
    std::erase_if(DialogManager.dialogs, [dialog](const std::unique_ptr<DialogRecord>& record) {
        return record->window == dialog;
    });
}

void ResetDialogManager()
{
    DialogManager = DialogManagerRecord{};
}

// `outcome` is kept by address for EndDialog to write to, so it must outlive the record. The
// record is added only after the window exists, so messages sent during its creation and fitting
// find none.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                              DLGPROC procedure, LPARAM initParam, DialogOutcome& outcome)
{
    RegisterStandardClasses();
    const POINT base = DialogBaseUnits();
    const POINT origin = DialogOrigin(dialog, owner, base);
    const std::int16_t clientWidth = ScaleX(base, dialog.cx);
    const std::int16_t clientHeight = ScaleY(base, dialog.cy);
    const DWORD exStyle = (dialog.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0;
    // Shown by the modal loop once WM_INITDIALOG has run.
    const HWND window =
        CreateWindowEx(exStyle, dialogClassName, dialog.caption, dialog.style & ~WS_VISIBLE,
                       origin.x, origin.y, clientWidth, clientHeight, owner, 0, instance, nullptr);
    if (window == 0)
        return 0;
    FitFrameToClient(window, origin, clientWidth, clientHeight);

    auto record = std::make_unique<DialogRecord>();
    record->window = window;
    record->procedure = procedure;
    record->baseUnits = base;
    record->outcome = &outcome;
    // Taken before the move empties `record`; it stays valid because the record itself does not
    // move when the vector grows.
    DialogRecord& created = *record;
    DialogManager.dialogs.push_back(std::move(record));
    if (!CreateItems(instance, dialog, created)) {
        DestroyWindow(window);
        return 0;
    }
    InitDialog(created, initParam);
    // WM_INITDIALOG may already have ended or destroyed the dialog; the modal loop tests for both
    // before it waits for a message.
    return window;
}
