// A test dialog with every kind of control, a dialog procedure that logs
// what reaches it, and a way to act on the dialog while DialogBox runs.
#pragma once

#include "platform/api.h"
#include "platform/user/scripted_input.h"
#include "tests/support/headless_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dialog_test {

constexpr std::int16_t idNameLabel = 10;
constexpr std::int16_t idName = 11;
constexpr std::int16_t idSecretLabel = 12;
constexpr std::int16_t idSecret = 13;
constexpr std::int16_t idBar = 14;
constexpr std::int16_t idNumber = 15;
constexpr std::int16_t idColours = 20;
constexpr std::int16_t idRed = 21;
constexpr std::int16_t idGreen = 22;
constexpr std::int16_t idBlue = 23;
constexpr std::int16_t idShifted = 24;
constexpr std::int16_t idNote = 25;
constexpr std::int16_t idIcon = 26;
constexpr std::int16_t idApply = 30;

// Tab stops, in order: Name, Secret, Red, Shifted, OK, Cancel, Apply.
inline const DialogItemTemplate testItems[] = {
    {idNameLabel, "STATIC", "&Name:", SS_LEFT | WS_GROUP, 4, 6, 36, 10},
    {idName, "EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 42, 4, 80, 12},
    {idSecretLabel, "STATIC", "&Secret:", SS_LEFT | WS_GROUP, 4, 22, 36, 10},
    {idSecret, "EDIT", "", ES_PASSWORD | WS_BORDER | WS_TABSTOP, 42, 20, 80, 12},
    {idBar, "SCROLLBAR", "", SBS_HORZ | WS_GROUP, 42, 36, 80, 12},
    {idNumber, "EDIT", "", WS_DISABLED | WS_BORDER, 126, 36, 26, 12},
    {idColours, "BUTTON", "Colours", BS_GROUPBOX | WS_GROUP, 4, 52, 76, 54},
    {idRed, "BUTTON", "&Red", BS_AUTORADIOBUTTON | WS_TABSTOP, 10, 62, 60, 12},
    {idGreen, "BUTTON", "&Green", BS_AUTORADIOBUTTON, 10, 76, 60, 12},
    {idBlue, "BUTTON", "&Blue", BS_AUTORADIOBUTTON, 10, 90, 60, 12},
    {idShifted, "BUTTON", "S&hifted", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 86, 62, 60, 12},
    {idNote, "STATIC", "A right-aligned note", SS_RIGHT, 86, 80, 76, 10},
    {idIcon, "STATIC", "", SS_ICON, 130, 94, 0, 0},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 170, 4, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 170, 22, 40, 14},
    {idApply, "BUTTON", "&Apply", BS_PUSHBUTTON | WS_TABSTOP, 170, 40, 40, 14},
};

inline const DialogTemplate testDialog = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    20,
    20,
    216,
    126,
    "Test Dialog",
    "MS Sans Serif",
    8,
    testItems,
    static_cast<std::uint16_t>(sizeof testItems / sizeof testItems[0])};

struct Command {
    WPARAM id;
    LPARAM lParam;
};

struct DialogLogRecord {
    std::vector<HWND> dialogs; // every dialog opened, in order
    BOOL initResult = TRUE;
    WPARAM initFocus = 0; // wParam of WM_INITDIALOG
    bool itemsAtInit = false;
    std::vector<Command> commands;
    std::vector<std::pair<WPARAM, WORD>> scrolls; // (code, position) of each WM_HSCROLL
    std::string secretAtOk;      // the password field as the dialog's own code reads it
    bool openNested = false;     // Apply opens the test dialog again, owned by this one
    bool keepActivation = false; // handles WM_NCACTIVATE(FALSE), as the unlock prompt does
    std::int16_t nestedResult = 0;
    std::function<void(HWND)> onInit; // more to do at WM_INITDIALOG
};

inline DialogLogRecord DialogLog;

inline HWND Dialog()
{
    return DialogLog.dialogs.empty() ? HWND{0} : DialogLog.dialogs.back();
}

inline HWND Item(std::int16_t id)
{
    return GetDlgItem(Dialog(), id);
}

// Commands: OK ends with 1, Cancel with 2; Apply does not end. Bar moves
// follow the scroll bar's codes and show in the number field.
inline BOOL TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        DialogLog.dialogs.push_back(dialog);
        DialogLog.initFocus = wParam;
        DialogLog.itemsAtInit = GetDlgItem(dialog, idApply) != 0;
        SendDlgItemMessage(dialog, idIcon, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION), 0);
        SetScrollRange(GetDlgItem(dialog, idBar), SB_CTL, 0, 60, FALSE);
        SetScrollPos(GetDlgItem(dialog, idBar), SB_CTL, 30, TRUE);
        SetDlgItemInt(dialog, idNumber, 30, FALSE);
        if (DialogLog.onInit)
            DialogLog.onInit(dialog);
        return DialogLog.initResult;
    case WM_COMMAND:
        DialogLog.commands.push_back({wParam, lParam});
        if (wParam == IDOK) {
            char secret[32] = {};
            GetDlgItemText(dialog, idSecret, secret, sizeof secret);
            DialogLog.secretAtOk = secret;
            EndDialog(dialog, 1);
        } else if (wParam == IDCANCEL) {
            EndDialog(dialog, 2);
        } else if (wParam == idApply && DialogLog.openNested) {
            DialogLog.openNested = false;
            DialogLog.nestedResult = DialogBoxIndirect(0, &testDialog, dialog, TestDialogProc);
        }
        return TRUE;
    case WM_NCACTIVATE:
        return DialogLog.keepActivation && wParam == 0 ? TRUE : FALSE;
    case WM_HSCROLL: {
        DialogLog.scrolls.emplace_back(wParam, LOWORD(static_cast<DWORD>(lParam)));
        const HWND bar = HIWORD(static_cast<DWORD>(lParam));
        std::int16_t position = GetScrollPos(bar, SB_CTL);
        if (wParam == SB_LINEDOWN)
            ++position;
        else if (wParam == SB_LINEUP)
            --position;
        SetScrollPos(bar, SB_CTL, position, TRUE);
        SetDlgItemInt(dialog, idNumber, static_cast<UINT>(GetScrollPos(bar, SB_CTL)), FALSE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The commands that reached the dialog procedure from one control id.
inline std::vector<Command> CommandsFrom(std::int16_t id)
{
    std::vector<Command> found;
    for (const Command& c : DialogLog.commands)
        if (c.id == static_cast<WPARAM>(id))
            found.push_back(c);
    return found;
}

inline LPARAM Clicked(std::int16_t id)
{
    return MAKELPARAM(Item(id), BN_CLICKED);
}

inline void ClickItem(std::int16_t id)
{
    RECT area;
    GetWindowRect(Item(id), &area);
    ClickAt(static_cast<std::int16_t>((area.left + area.right) / 2),
            static_cast<std::int16_t>((area.top + area.bottom) / 2));
}

// A point of a control, from its left edge, in screen coordinates.
inline void ClickItemAt(std::int16_t id, int x)
{
    RECT area;
    GetWindowRect(Item(id), &area);
    ClickAt(static_cast<std::int16_t>(area.left + x),
            static_cast<std::int16_t>((area.top + area.bottom) / 2));
}

// Alt and a letter: the key comes with its character, WM_SYSCHAR.
inline void Alt(char letter)
{
    const char text[2] = {letter, '\0'};
    InputKeyDown(VK_MENU);
    TypeText(text);
    InputKeyUp(VK_MENU);
}

// Input is handled once the step that made it has returned, so Shift+Tab
// holds Shift down into the next step, which lets it go.
inline void ShiftTab()
{
    InputKeyDown(VK_SHIFT);
    PressKey(VK_TAB);
}

inline void ReleaseShift()
{
    InputKeyUp(VK_SHIFT);
}

inline DWORD ButtonKind(std::int16_t id)
{
    return static_cast<DWORD>(GetWindowLong(Item(id), GWL_STYLE)) & 0x0F;
}

class DialogTest : public HeadlessPlatformTest {
protected:
    void SetUp() override
    {
        HeadlessPlatformTest::SetUp();
        DialogLog = DialogLogRecord{};
    }

    void TearDown() override
    {
        HeadlessPlatformTest::TearDown();
        DialogLog = DialogLogRecord{};
    }

    // Runs the test dialog; each step acts 50 ms after the one before, from
    // inside the modal loop, and what it types or clicks is handled before
    // the next step. A dialog that outlives its steps is ended with -2.
    std::int16_t Run(std::vector<std::function<void()>> steps, HWND owner = 0)
    {
        DWORD tick = GetTickCount();
        for (std::function<void()>& step : steps) {
            tick += 50;
            ScheduleAt(tick, std::move(step));
        }
        ScheduleAt(tick + 1000, [] {
            for (HWND dialog : DialogLog.dialogs)
                if (IsWindow(dialog))
                    EndDialog(dialog, -2);
        });
        return DialogBoxIndirect(0, &testDialog, owner, TestDialogProc);
    }
};

} // namespace dialog_test
