// MessageBox: a dialog that the dialog manager builds from a template made
// here, with the text, an optional icon and one OK button, sized to its text
// and centred on the screen. The dialog manager disables the owner and keeps
// serving every other window; the message filter hooks see MSGF_MESSAGEBOX.
#include "platform/user/message_box.h"

#include "platform/gdi/text.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/window_internal.h"

#include <algorithm>
#include <string>

namespace {

// Only these bits of the type choose the icon, so button and default flags in the same value do
// not disturb the match.
constexpr UINT iconMask = 0x00F0;
// The text is measured the way its item draws it: SS_LEFT wraps words and SS_NOPREFIX shows an
// ampersand as a plain character. Change one side alone and the text no longer fits its rectangle.
constexpr UINT textFlags = TEXT_WORDWRAP | TEXT_NOPREFIX;
constexpr std::int16_t idIcon = 100;
constexpr std::int16_t idText = 101;

// Any other icon value gives nullopt, and the box is then laid out and built with no icon at all.
std::optional<StockIcon> IconOf(UINT type)
{
    switch (type & iconMask) {
    case MB_ICONHAND:
        return StockIcon::Hand;
    case MB_ICONEXCLAMATION:
        return StockIcon::Exclamation;
    default:
        return std::nullopt;
    }
}

// Every icon but Hand loads as the exclamation mark, so an icon added to IconOf needs its own case
// here too.
const char* IconName(StockIcon icon)
{
    return icon == StockIcon::Hand ? IDI_HAND : IDI_EXCLAMATION;
}

// The template is in dialog units, which need not land on the layout's
// pixels; WM_INITDIALOG puts every item on them.
std::int16_t UnitsX(POINT base, int pixels)
{
    // Four units make one base width, rounded up so that an item is not cut short: with a base of
    // 8, 51 pixels are 25.5 units and become (204 + 7) / 8 = 26.
    return static_cast<std::int16_t>((pixels * 4 + base.x - 1) / base.x);
}

std::int16_t UnitsY(POINT base, int pixels)
{
    return static_cast<std::int16_t>((pixels * 8 + base.y - 1) / base.y);
}

DialogItemTemplate ItemAt(POINT base, std::int16_t id, const char* className, const char* text,
                          DWORD style, const RECT& rect)
{
    return DialogItemTemplate{id,
                              className,
                              text,
                              style,
                              UnitsX(base, rect.left),
                              UnitsY(base, rect.top),
                              UnitsX(base, rect.right - rect.left),
                              UnitsY(base, rect.bottom - rect.top)};
}

// Three slots are the most a box needs: text, button and icon.
struct MessageBoxTemplate {
    DialogTemplate dialog{};
    DialogItemTemplate items[3]{};
};

MessageBoxTemplate MakeTemplate(const MessageBoxLayout& layout, const char* text,
                                const char* caption)
{
    const POINT base = DialogBaseUnits();
    MessageBoxTemplate made;
    std::uint16_t count = 0;
    // The icon goes last because it is the optional one: without it the count stays at 2 and the
    // third slot is unused.
    made.items[count++] = ItemAt(base, idText, "STATIC", text, SS_LEFT | SS_NOPREFIX, layout.text);
    made.items[count++] =
        ItemAt(base, IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, layout.button);
    if (layout.icon) {
        const RECT icon = MakeRect(layout.iconAt.x, layout.iconAt.y, layout.iconAt.x + iconSize,
                                   layout.iconAt.y + iconSize);
        made.items[count++] = ItemAt(base, idIcon, "STATIC", "", SS_ICON, icon);
    }
    // The position of 0, 0 is provisional, as PlaceCentred moves the box once its real frame can
    // be measured. WS_SYSMENU provides the Close that arrives as IDCANCEL.
    made.dialog = DialogTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN,
                                 0,
                                 0,
                                 UnitsX(base, layout.clientWidth),
                                 UnitsY(base, layout.clientHeight),
                                 caption,
                                 nullptr,
                                 0,
                                 made.items,
                                 count};
    return made;
}

void PlaceItem(HWND box, std::int16_t id, const RECT& rect)
{
    MoveWindow(GetDlgItem(box, id), rect.left, rect.top,
               static_cast<std::int16_t>(rect.right - rect.left),
               static_cast<std::int16_t>(rect.bottom - rect.top), FALSE);
}

// The window's outer size for the client size, whatever frame the window
// manager gives the style, and centred on the screen.
void PlaceCentred(HWND window, const MessageBoxLayout& layout)
{
    RECT outer{};
    RECT inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    // Outer less client size is the frame, which is added to the wanted client size: a window 206
    // wide with a client width of 200 has 6 of frame, so a 300 wide layout needs 306.
    int width = layout.clientWidth + (outer.right - outer.left) - (inner.right - inner.left);
    int height = layout.clientHeight + (outer.bottom - outer.top) - (inner.bottom - inner.top);
    // A box larger than the screen starts at 0, which keeps its caption and system-menu box in
    // reach.
    int x = std::max(0, (ScreenWidth() - width) / 2);
    int y = std::max(0, (ScreenHeight() - height) / 2);
    MoveWindow(window, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), FALSE);
}

void LayOutItems(HWND box, const MessageBoxLayout& layout)
{
    PlaceCentred(box, layout);
    PlaceItem(box, idText, layout.text);
    PlaceItem(box, IDOK, layout.button);
    if (layout.icon) {
        PlaceItem(box, idIcon,
                  MakeRect(layout.iconAt.x, layout.iconAt.y, layout.iconAt.x + iconSize,
                           layout.iconAt.y + iconSize));
        // The template gives the icon item an empty text, so its picture is set here.
        SendDlgItemMessage(box, idIcon, STM_SETICON, LoadIcon(0, IconName(*layout.icon)), 0);
    }
}

// OK, Enter and Space end the box; so do Esc and Close, which the dialog
// manager sends as IDCANCEL.
BOOL MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The layout is a local of MessageBox, passed by far pointer; it is still alive here
        // because RunDialogBox has not yet returned.
        LayOutItems(box, *FarPointerAs<const MessageBoxLayout>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Both commands end with IDOK, so a caller cannot tell Esc or Close from the button.
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(box, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// A message box is recognised by its dialog procedure.
std::string MessageBoxText(HWND window)
{
    const DialogRecord* record = FindDialog(window);
    if (record == nullptr || record->procedure != MessageBoxProc)
        return "";
    const HWND text = GetDlgItem(window, idText);
    // The cap keeps length + 1, the buffer size with its terminator, within a signed 16-bit count:
    // at most 0x7FFF.
    const LRESULT length = std::min<LRESULT>(SendMessage(text, WM_GETTEXTLENGTH, 0, 0), 0x7FFE);
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    out.resize(static_cast<std::size_t>(
        GetWindowText(text, out.data(), static_cast<std::int16_t>(length + 1))));
    return out;
}

// Works in pixels from the text metrics and needs no window; the result serves both the template
// and the final placing of the items.
MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, UINT type)
{
    const TextBaseUnits base = GetTextBaseUnits();
    const int margin = 2 * base.x;
    // Long lines wrap at about 60 letters, or less on a small screen.
    const int maxTextWidth =
        std::max(10 * base.x, std::min(ScreenSizeInWindowPixels().x * 5 / 8, 60 * base.x));
    const TextExtent extent = MeasureText(text != nullptr ? text : "", textFlags, maxTextWidth);

    MessageBoxLayout layout;
    layout.icon = IconOf(type);
    layout.iconAt = POINT{static_cast<std::int16_t>(margin), static_cast<std::int16_t>(margin)};
    const int textLeft = layout.icon ? margin + iconSize + margin : margin;
    int textTop = margin;
    // A text lower than the icon is centred beside it: 16 pixels of text by a 32 pixel icon start
    // 8 below the margin. A taller text starts level with the icon.
    if (layout.icon && extent.height < iconSize) {
        textTop += (iconSize - extent.height) / 2;
    }
    layout.text = MakeRect(textLeft, textTop, textLeft + extent.width, textTop + extent.height);
    const int contentBottom =
        std::max<int>(layout.text.bottom, layout.icon ? margin + iconSize : 0);

    // The button is 40 x 14 dialog units, wider if its text asks for it.
    const int buttonWidth = std::max(40 * base.x / 4, MeasureText("OK", 0).width + 2 * base.x);
    const int buttonHeight = 14 * base.y / 8;
    // Room for the caption beside the system-menu box.
    const int captionWidth = MeasureText(caption != nullptr ? caption : "", TEXT_NOPREFIX).width +
                             GetSystemMetrics(SM_CYCAPTION) + 2 * margin;
    // The widest of text, button and caption decides, so a long caption widens the box while the
    // text stays at the left.
    const int width = std::max(
        {static_cast<int>(layout.text.right) + margin, buttonWidth + 2 * margin, captionWidth});
    const int buttonTop = contentBottom + margin;
    const int buttonLeft = (width - buttonWidth) / 2;
    layout.button =
        MakeRect(buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight);
    layout.clientWidth = static_cast<std::int16_t>(width);
    layout.clientHeight = static_cast<std::int16_t>(buttonTop + buttonHeight + margin);
    return layout;
}

std::int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // Only a null caption becomes "Error"; an empty one stays empty.
    const char* title = caption != nullptr ? caption : "Error";
    const MessageBoxLayout layout = LayOutMessageBox(text, title, type);
    const MessageBoxTemplate made = MakeTemplate(layout, text != nullptr ? text : "", title);
    const std::int16_t result =
        RunDialogBox(0, made.dialog, owner, MessageBoxProc, FarPointer(&layout), MSGF_MESSAGEBOX);
    // A result of -1 means that the dialog could not be run and is reported as 0; every other
    // result counts as IDOK.
    return result == -1 ? 0 : IDOK;
}
