// The dialog-item functions: finding items, their texts and numbers, button
// checks, the tab and group order, and dialog units.
#include "platform/kernel/text.h"
#include "platform/user/dialog_internal.h"

#include <cstddef>

namespace {

// Resolves item ids to control windows and works on the controls by sending them messages. The
// text, number and check functions go through GetDlgItem, which searches the dialog record's item
// list in template order. The tab and group searches walk that same list as a ring, so the order
// of the items in the template decides both the keyboard order and which item wins when ids
// repeat. Nothing is cached here: styles and ids are read from the windows on every call.
DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
}

// The index of `control` among the items, or `missing` when it is none.
std::ptrdiff_t IndexOf(const DialogRecord& record, HWND control, std::ptrdiff_t missing)
{
    for (std::size_t i = 0; i < record.items.size(); ++i)
        if (record.items[i] == control)
            return static_cast<std::ptrdiff_t>(i);
    // The caller chooses this value so that it can serve directly as a starting place for Step.
    return missing;
}

// Steps from `from` through a ring of `count` places.
std::ptrdiff_t Step(std::ptrdiff_t from, std::ptrdiff_t step, std::ptrdiff_t count, bool previous)
{
    const std::ptrdiff_t moved = previous ? from - step : from + step;
    // The remainder of a negative number is negative in C++, hence the added count: one step back
    // from 0 in a ring of 5 gives -1, then 4.
    return ((moved % count) + count) % count;
}

} // namespace

HWND GetDlgItem(HWND dialog, std::int16_t id)
{
    const DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return 0;
    // With duplicate ids the first item in template order is found. Items whose window is already
    // destroyed are passed over, as the list keeps their handles.
    for (HWND item : record->items)
        if (IsWindow(item) && GetDlgCtrlID(item) == id)
            return item;
    return 0;
}

std::int16_t GetDlgCtrlID(HWND control)
{
    // The cast brings a stored 0xFFFF back as -1, so that it compares equal to the signed id of
    // the template.
    return static_cast<std::int16_t>(GetWindowWord(control, GWW_ID));
}

std::int16_t GetDlgItemText(HWND dialog, std::int16_t id, char* out, std::int16_t size)
{
    if (out == nullptr || size <= 0)
        return 0;
    // Terminated before the lookup, so the caller reads an empty string when the item does not
    // exist.
    out[0] = '\0';
    const HWND item = GetDlgItem(dialog, id);
    if (item == 0)
        return 0;
    return static_cast<std::int16_t>(
        SendMessage(item, WM_GETTEXT, static_cast<WPARAM>(size), FarPointer(out)));
}

void SetDlgItemText(HWND dialog, std::int16_t id, const char* text)
{
    const HWND item = GetDlgItem(dialog, id);
    if (item != 0)
        SendMessage(item, WM_SETTEXT, 0, FarPointer(text != nullptr ? text : ""));
}

void SetDlgItemInt(HWND dialog, std::int16_t id, UINT value, BOOL isSigned)
{
    // The longest text is "-32768", six characters and the terminator, so it fits.
    char text[8];
    if (isSigned)
        wsprintf(text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
    else
        wsprintf(text, "%u", static_cast<unsigned>(value));
    SetDlgItemText(dialog, id, text);
}

LRESULT SendDlgItemMessage(HWND dialog, std::int16_t id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND item = GetDlgItem(dialog, id);
    // A missing item answers 0, which callers cannot tell from a control that answered 0;
    // IsDlgButtonChecked then reports it as unchecked.
    return item == 0 ? 0 : SendMessage(item, message, wParam, lParam);
}

UINT IsDlgButtonChecked(HWND dialog, std::int16_t id)
{
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckDlgButton(HWND dialog, std::int16_t id, UINT check)
{
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

// The next (or previous) usable tab stop after `control`, wrapping; with no
// control, the first (or last) one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    const DialogRecord* record = FindDialog(dialog);
    if (record == nullptr || record->items.empty())
        return 0;
    const auto count = static_cast<std::ptrdiff_t>(record->items.size());
    // An unknown control starts just outside the list: from -1 the first step forward lands on 0,
    // and from count the first step back lands on count - 1.
    const std::ptrdiff_t start = IndexOf(*record, control, previous ? count : -1);
    // The last step comes back to the control itself, so a dialog with a single usable tab stop
    // returns that one rather than 0.
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const HWND item = record->items[Step(start, step, count, previous != 0)];
        if ((StyleOf(item) & WS_TABSTOP) != 0 && IsItemUsable(item))
            return item;
    }
    return 0;
}

// A group runs from an item with WS_GROUP (or the first item) up to the
// next item with WS_GROUP; the search wraps inside it.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    const DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return 0;
    const std::ptrdiff_t index = IndexOf(*record, control, -1);
    if (index < 0)
        return 0;
    const auto count = static_cast<std::ptrdiff_t>(record->items.size());
    std::ptrdiff_t first = index;
    while (first > 0 && (StyleOf(record->items[first]) & WS_GROUP) == 0)
        --first;
    // Starts behind the control, because a WS_GROUP on the control itself opens its group and must
    // not end it.
    std::ptrdiff_t end = index + 1;
    while (end < count && (StyleOf(record->items[end]) & WS_GROUP) == 0)
        ++end;
    const std::ptrdiff_t size = end - first;
    // Places are counted relative to the group's first item. In a group at 2 to 4, going forward
    // from 4 is Step(2, 1, 3) = 0, which is item 2. The control itself is not visited.
    for (std::ptrdiff_t step = 1; step < size; ++step) {
        const HWND item = record->items[first + Step(index - first, step, size, previous != 0)];
        if (IsItemUsable(item))
            return item;
    }
    // No other usable item in the group: the answer is the control, not 0.
    return control;
}

void MapDialogRect(HWND dialog, RECT* rect)
{
    if (rect == nullptr)
        return;
    const DialogRecord* record = FindDialog(dialog);
    const POINT base = record != nullptr ? record->baseUnits : DialogBaseUnits();
    // Multiplying first keeps the precision: 10 units at a base of 7 give 70 / 4 = 17 pixels,
    // while dividing first would give 14.
    rect->left = static_cast<std::int16_t>(rect->left * base.x / 4);
    rect->right = static_cast<std::int16_t>(rect->right * base.x / 4);
    rect->top = static_cast<std::int16_t>(rect->top * base.y / 8);
    rect->bottom = static_cast<std::int16_t>(rect->bottom * base.y / 8);
}
