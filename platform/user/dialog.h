// Dialog templates, the dialog manager, dialog items, scroll bars, the
// system menu, message boxes and the help window.
#pragma once

#include "platform/user/controls.h"
#include "platform/user/window.h"

// Declares the dialog API, where callers describe a box as a template with an array of items and
// run it modally. DialogBox looks the template up by name and hands it to DialogBoxIndirect, which
// returns once the dialog procedure calls EndDialog or the window goes. In between, code addresses
// controls by item id, and the item functions turn the id into a window and send it a message.
constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;

constexpr std::int16_t IDOK = 1;
constexpr std::int16_t IDCANCEL = 2;

// The answer is 0 without a default id, otherwise the id in the low word and a marker in the high
// word. DM_SETDEFID takes the id in wParam, and 0 clears it.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;

struct DialogItemTemplate {
    std::int16_t id;       // -1 for items that need none
    const char* className; // "BUTTON", "STATIC", "EDIT", "SCROLLBAR"
    const char* text;
    DWORD style;               // WS_CHILD | WS_VISIBLE are added by the dialog manager
    std::int16_t x, y, cx, cy; // dialog units
};

struct DialogTemplate {
    DWORD style;
    std::int16_t x, y, cx, cy; // dialog units
    const char* caption;
    const char* fontName;
    std::int16_t pointSize;
    const DialogItemTemplate* items;
    std::uint16_t itemCount;
};

// Returns the value given to EndDialog, or -1 when the template is not found or the dialog cannot
// be created.
std::int16_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure);
std::int16_t DialogBoxIndirect(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC procedure);
// Only records the result and wakes the modal loop; the window still exists on return, and the
// loop destroys it afterwards.
void EndDialog(HWND dialog, std::int16_t result);
HWND GetDlgItem(HWND dialog, std::int16_t id);
std::int16_t GetDlgCtrlID(HWND control);
std::int16_t GetDlgItemText(HWND dialog, std::int16_t id, char* out, std::int16_t size);
void SetDlgItemText(HWND dialog, std::int16_t id, const char* text);
// The flag picks how the 16 bits are read: 0xFFFF becomes "-1" when signed and "65535" when not.
void SetDlgItemInt(HWND dialog, std::int16_t id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, std::int16_t id, UINT message, WPARAM wParam,
                           LPARAM lParam);
UINT IsDlgButtonChecked(HWND dialog, std::int16_t id);
void CheckDlgButton(HWND dialog, std::int16_t id, UINT check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels through the dialog font's base units.
void MapDialogRect(HWND dialog, RECT* rect);

std::int16_t SetScrollPos(HWND window, std::int16_t bar, std::int16_t position, BOOL redraw);
std::int16_t GetScrollPos(HWND window, std::int16_t bar);
void SetScrollRange(HWND window, std::int16_t bar, std::int16_t minimum, std::int16_t maximum,
                    BOOL redraw);
void GetScrollRange(HWND window, std::int16_t bar, std::int16_t* minimum, std::int16_t* maximum);

// The system menu.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BYCOMMAND = 0x0000;
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);

// Message boxes.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
std::int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Help.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data);
