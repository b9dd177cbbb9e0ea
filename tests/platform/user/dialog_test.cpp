/*
 * Runs modal dialogs and checks how they are built, focused, ended and tied to an owner, and how
 * the item functions, the message filter and the scroll bar work with them. Most tests give Run a
 * list of steps that act and check from inside the modal loop, then look at the result and the log
 * once it returns. DialogLog is shared with TestDialogProc, so initResult, onInit and openNested
 * must be set before the dialog opens. Tests that need a second top-level window get it from
 * MakeOwner and destroy it themselves.
 */
#include "tests/platform/user/dialog_fixture.h"

#include "platform/gdi/text.h"

namespace dialog_test {
namespace {

// Gives a control's rectangle in the dialog's client coordinates, which is what the template's
// positions are measured in. The corners are converted one by one because ScreenToClient takes a
// single point.
RECT RectInDialog(HWND control)
{
    RECT area;
    GetWindowRect(control, &area);
    POINT topLeft{area.left, area.top};
    POINT bottomRight{area.right, area.bottom};
    ScreenToClient(Dialog(), &topLeft);
    ScreenToClient(Dialog(), &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

TEST_F(DialogTest, BuildsTheControlsInDialogUnitsBeforeInit)
{
    const std::int16_t result = Run({[] {
        // The flag tells whether Apply, the last item of the template, could be found at
        // WM_INITDIALOG.
        EXPECT_TRUE(DialogLog.itemsAtInit);
        const TextBaseUnits base = GetTextBaseUnits();
        RECT client;
        GetClientRect(Dialog(), &client);
        // A horizontal unit is a quarter of the base width and a vertical one an eighth of the
        // base height. With a base of 8 by 16, 216 by 126 units would be 432 by 252 pixels. The
        // size is that of the client area, so the caption comes on top of it.
        EXPECT_EQ(client.right, 216 * base.x / 4);
        EXPECT_EQ(client.bottom, 126 * base.y / 8);
        const RECT name = RectInDialog(Item(idName));
        EXPECT_EQ(name.left, 42 * base.x / 4);
        EXPECT_EQ(name.top, 4 * base.y / 8);
        EXPECT_EQ(name.right - name.left, 80 * base.x / 4);
        EXPECT_EQ(name.bottom - name.top, 12 * base.y / 8);
        // The template gives neither of these two styles; they are added when the control is made.
        const LONG style = GetWindowLong(Item(idName), GWL_STYLE);
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(GetParent(Item(idName)), Dialog());
        EXPECT_EQ(GetDlgCtrlID(Item(idApply)), idApply);
        EXPECT_TRUE(IsWindowVisible(Dialog()));
        PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(result, 2);
    // The log still holds the handle after the end, so Dialog() can be asked about a window that
    // no longer exists.
    EXPECT_FALSE(IsWindow(Dialog())) << "the dialog is gone when DialogBox returns";
}

TEST_F(DialogTest, InitReturningTrueFocusesTheFirstTabStop)
{
    Run({[] {
        // The control about to get the focus comes as wParam. The label in front of Name has no
        // WS_TABSTOP and is passed over.
        EXPECT_EQ(DialogLog.initFocus, Item(idName));
        EXPECT_EQ(GetFocus(), Item(idName));
        PressKey(VK_ESCAPE);
    }});
}

TEST_F(DialogTest, InitReturningFalseLeavesTheFocusWhereTheDialogPutIt)
{
    DialogLog.initResult = FALSE;
    // Runs inside WM_INITDIALOG, before its result is returned. With TRUE the focus would then
    // move on to Name.
    DialogLog.onInit = [](HWND dialog) { SetFocus(GetDlgItem(dialog, idShifted)); };
    Run({[] {
        EXPECT_EQ(GetFocus(), Item(idShifted));
        PressKey(VK_ESCAPE);
    }});
}

TEST_F(DialogTest, ReturnsTheEndDialogValueAfterTheCurrentMessage)
{
    const std::int16_t result = Run({[] {
        // Only marks the dialog as ended and keeps the value; the window goes when the loop gets
        // control back.
        EndDialog(Dialog(), 77);
        EXPECT_TRUE(IsWindow(Dialog())) << "ended only after this message";
    }});
    EXPECT_EQ(result, 77);
}

TEST_F(DialogTest, EndDialogDuringInitNeverRunsTheLoop)
{
    DialogLog.onInit = [](HWND dialog) { EndDialog(dialog, 5); };
    // Called without Run, so no step and no timed ending is queued. If the loop ran, nothing here
    // would stop it.
    EXPECT_EQ(DialogBoxIndirect(0, &testDialog, 0, TestDialogProc), 5);
    EXPECT_FALSE(IsWindow(Dialog()));
}

TEST_F(DialogTest, DestroyingTheRunningDialogEndsItAndTheNextOneStartsAfresh)
{
    // A scheduled step runs inside GetMessage; the posted message wakes the
    // loop as returning from a dispatched message would.
    EXPECT_EQ(Run({[] {
                  // EndDialog is not called, so no result was ever given and the dialog returns 0.
                  DestroyWindow(Dialog());
                  PostMessage(GetDesktopWindow(), WM_NULL, 0, 0);
              }}),
              0);
    EXPECT_FALSE(IsWindow(Dialog()));
    DialogLog.onInit = [](HWND dialog) { DestroyWindow(dialog); };
    EXPECT_EQ(DialogBoxIndirect(0, &testDialog, 0, TestDialogProc), 0);
    // Left in place, it would destroy the next dialog during its start too.
    DialogLog.onInit = nullptr;
    // The result of 2 shows that this dialog ran its own loop and that no ended state was left
    // from the two before.
    EXPECT_EQ(Run({[] { PressKey(VK_ESCAPE); }}), 2);
}

struct OwnerRecord {
    int timerTicks = 0;
};

// Global because OwnerProc has no other place to count; a test that reads the count resets it
// first.
OwnerRecord Owner;

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
        ++Owner.timerTicks;
    return DefWindowProc(window, message, wParam, lParam);
}

// Registers the class only when it is not found, so it can be called again while the class still
// exists. The new window is made active, which lets a test see whether a dialog takes the
// activation and gives it back.
HWND MakeOwner()
{
    WNDCLASS ownerClass{};
    if (!GetClassInfo(0, "DialogTestOwner", &ownerClass)) {
        ownerClass.lpfnWndProc = OwnerProc;
        ownerClass.lpszClassName = "DialogTestOwner";
        RegisterClass(&ownerClass);
    }
    const HWND owner = CreateWindowEx(0, "DialogTestOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0,
                                      400, 300, 0, 0, 0, nullptr);
    SetActiveWindow(owner);
    return owner;
}

TEST_F(DialogTest, OwnerIsDisabledWhileItRunsAndItsTimerGoesOn)
{
    Owner = OwnerRecord{};
    const HWND owner = MakeOwner();
    // Without a timer function, the ticks arrive at OwnerProc as WM_TIMER. The second step runs
    // about 100 ms after the start, time for about ten ticks, and the check asks for just over
    // two.
    SetTimer(owner, 1, 10, nullptr);
    Run({[owner] {
             EXPECT_FALSE(IsWindowEnabled(owner));
             EXPECT_EQ(GetActiveWindow(), Dialog());
         },
         [] {
             EXPECT_GT(Owner.timerTicks, 2) << "the owner's timer fires behind the dialog";
             PressKey(VK_RETURN);
         }},
        owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    KillTimer(owner, 1);
    DestroyWindow(owner);
}

TEST_F(DialogTest, AnOwnerDisabledBeforeStaysDisabled)
{
    const HWND owner = MakeOwner();
    // The dialog may enable its owner again only if it was the one that disabled it.
    EnableWindow(owner, FALSE);
    Run({[] { PressKey(VK_ESCAPE); }}, owner);
    EXPECT_FALSE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(DialogTest, NestedDialogGivesTheFocusBackToTheOuterOne)
{
    // Makes Apply open the same template again, owned by the first dialog. TestDialogProc clears
    // the flag on use, so there is no third one.
    DialogLog.openNested = true;
    const std::int16_t result = Run({
        [] { ShiftTab(); },
        [] {
            ReleaseShift();
            EXPECT_EQ(GetFocus(), Item(idApply));
            // The outer dialog now waits inside its command handler, and the nested dialog's loop
            // runs the next step.
            PressKey(VK_RETURN); // Apply opens the nested dialog
        },
        [] {
            // Dialog() and Item() go by the last dialog opened, so from here on the outer one has
            // to be reached by its index.
            ASSERT_EQ(DialogLog.dialogs.size(), 2u);
            EXPECT_FALSE(IsWindowEnabled(DialogLog.dialogs[0]));
            EXPECT_EQ(GetActiveWindow(), DialogLog.dialogs[1]);
            // Esc goes to the nested dialog and ends that one alone, with 2.
            PressKey(VK_ESCAPE);
        },
        [] {
            const HWND outer = DialogLog.dialogs[0];
            EXPECT_TRUE(IsWindowEnabled(outer));
            EXPECT_EQ(GetActiveWindow(), outer);
            EXPECT_EQ(GetFocus(), GetDlgItem(outer, idApply));
            EndDialog(outer, 3);
        },
    });
    EXPECT_EQ(DialogLog.nestedResult, 2);
    EXPECT_EQ(result, 3);
}

TEST_F(DialogTest, HandlingDeactivationKeepsTheActivation)
{
    // Not passed to Run as the owner, so it stays enabled and could take the activation.
    const HWND other = MakeOwner();
    DialogLog.keepActivation = true;
    Run({[other] {
        // TestDialogProc answers WM_NCACTIVATE with TRUE, which refuses the change, so the call
        // returns 0 and the dialog stays active.
        EXPECT_EQ(SetActiveWindow(other), 0);
        EXPECT_EQ(GetActiveWindow(), Dialog());
        DialogLog.keepActivation = false;
        SetActiveWindow(other);
        EXPECT_EQ(GetActiveWindow(), other) << "unhandled, the activation may go";
        // Ended directly, since the other window now has the activation.
        EndDialog(Dialog(), 0);
    }});
    DestroyWindow(other);
}

struct FilterLogRecord {
    std::vector<std::int16_t> codes;
    std::vector<WPARAM> keysDown;
};

FilterLogRecord FilterLog;

// Drops Esc; lets everything else through.
LRESULT EscapeEatingFilter(std::int16_t code, WPARAM, LPARAM lParam)
{
    // For this kind of hook, lParam carries a pointer to the message that was just fetched.
    const MSG* message = FarPointerAs<const MSG>(lParam);
    FilterLog.codes.push_back(code);
    if (message->message == WM_KEYDOWN) {
        FilterLog.keysDown.push_back(message->wParam);
        // Nonzero tells the dialog loop that the message has been dealt with, and it is dropped;
        // zero lets it go on.
        return message->wParam == VK_ESCAPE ? 1 : 0;
    }
    return 0;
}

TEST_F(DialogTest, MessageFilterSeesTheKeysFirstAndCanDropThem)
{
    FilterLog = FilterLogRecord{};
    SetWindowsHook(WH_MSGFILTER, EscapeEatingFilter);
    const std::int16_t result = Run({[] { PressKey(VK_ESCAPE); },
                                     [] {
                                         EXPECT_TRUE(IsWindow(Dialog())) << "Esc was dropped";
                                         EXPECT_TRUE(CommandsFrom(IDCANCEL).empty());
                                         // Esc can no longer close the dialog, so Enter has to.
                                         PressKey(VK_RETURN);
                                     }});
    // Removed before the checks, so the filter is not left in place for later dialogs.
    UnhookWindowsHook(WH_MSGFILTER, EscapeEatingFilter);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FilterLog.keysDown, (std::vector<WPARAM>{VK_ESCAPE, VK_RETURN}));
    for (std::int16_t code : FilterLog.codes)
        EXPECT_EQ(code, MSGF_DIALOGBOX);
}

// The module registry keeps what it is given, so the module lives as long
// as the program.
const DialogResource testDialogs[] = {{500, &testDialog}};
// Holds a single dialog, number 500, which uses the same template as the other tests.
const ModuleResources testModule = {"DLGTEST", "dialog tests", nullptr, 0, testDialogs,
                                    1,         nullptr,        0};

TEST_F(DialogTest, FailuresGiveMinusOne)
{
    // A failure is armed just before the call that it should hit.
    InjectFailure(Failure::DialogBox);
    EXPECT_EQ(DialogBoxIndirect(0, &testDialog, 0, TestDialogProc), -1);
    EXPECT_TRUE(DialogLog.dialogs.empty());

    const HINSTANCE instance = RegisterModule(testModule);
    // 999 is not among the module's dialogs, so the lookup fails before there is a template to
    // build from.
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(999), 0, TestDialogProc), -1);

    // Here the dialog window has already been made when a creation fails, and the call must still
    // give -1.
    InjectFailure(Failure::CreateWindowEx, 3); // a control cannot be made
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(500), 0, TestDialogProc), -1);
    EXPECT_TRUE(DialogLog.dialogs.empty()) << "no WM_INITDIALOG for a half-made dialog";

    InjectFailure(Failure::CreateWindowEx); // the dialog window itself
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(500), 0, TestDialogProc), -1);

    // DialogBox is called without Run, so the key that ends it is scheduled by hand. The result of
    // 1 also shows that the injected failures are used up.
    ScheduleAt(GetTickCount() + 50, [] { PressKey(VK_RETURN); });
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(500), 0, TestDialogProc), 1)
        << "found by its number";
}

TEST_F(DialogTest, ItemFunctionsReadAndSetTheControls)
{
    Run({[] {
        const HWND dialog = Dialog();
        char text[16] = {};
        SetDlgItemInt(dialog, idNumber, 65535, FALSE);
        GetDlgItemText(dialog, idNumber, text, sizeof text);
        EXPECT_STREQ(text, "65535");
        // Read as signed, the same 16 bits, 0xFFFF, are -1.
        SetDlgItemInt(dialog, idNumber, 65535, TRUE);
        GetDlgItemText(dialog, idNumber, text, sizeof text);
        EXPECT_STREQ(text, "-1");
        // A size of 2 leaves room for one character and the terminator, so "-1" is cut to "-" and
        // 1 is returned.
        EXPECT_EQ(GetDlgItemText(dialog, idNumber, text, 2), 1);
        EXPECT_STREQ(text, "-");

        DialogLog.commands.clear();
        // The field is empty already, and setting it to the same empty text still sends one
        // EN_CHANGE.
        SetDlgItemText(dialog, idName, "");
        ASSERT_EQ(CommandsFrom(idName).size(), 1u);
        EXPECT_EQ(CommandsFrom(idName)[0].lParam, MAKELPARAM(Item(idName), EN_CHANGE));

        CheckDlgButton(dialog, idShifted, 5);
        EXPECT_EQ(IsDlgButtonChecked(dialog, idShifted), 5u);
        EXPECT_EQ(SendDlgItemMessage(dialog, idShifted, BM_GETCHECK, 0, 0), 5);
        EXPECT_EQ(GetDlgItem(dialog, 999), 0);
        EXPECT_EQ(SendDlgItemMessage(dialog, 999, BM_GETCHECK, 0, 0), 0);
        EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0);
        // The buffer held "-" until now, so a missing control empties it instead of leaving the
        // old text.
        EXPECT_STREQ(text, "");

        // Four units across and eight down are exactly one base unit, so 40 and 80 come out as
        // ten.
        RECT units{4, 8, 40, 80};
        MapDialogRect(dialog, &units);
        const TextBaseUnits base = GetTextBaseUnits();
        EXPECT_EQ(units.left, base.x);
        EXPECT_EQ(units.top, base.y);
        EXPECT_EQ(units.right, 10 * base.x);
        EXPECT_EQ(units.bottom, 10 * base.y);
        PressKey(VK_ESCAPE);
    }});
}

TEST_F(DialogTest, TabAndGroupOrderWrapAndSkipWhatCannotTakeTheFocus)
{
    Run({[] {
        const HWND dialog = Dialog();
        // Zero means that there is no current control: the search gives the first tab stop going
        // forward and the last going back.
        EXPECT_EQ(GetNextDlgTabItem(dialog, 0, FALSE), Item(idName));
        EXPECT_EQ(GetNextDlgTabItem(dialog, 0, TRUE), Item(idApply));
        EXPECT_EQ(GetNextDlgTabItem(dialog, Item(idApply), FALSE), Item(idName));
        EXPECT_EQ(GetNextDlgTabItem(dialog, Item(idName), TRUE), Item(idApply));
        // Cancel lies between OK and Apply, so the next search has to step over it.
        EnableWindow(Item(IDCANCEL), FALSE);
        EXPECT_EQ(GetNextDlgTabItem(dialog, Item(IDOK), FALSE), Item(idApply));
        EnableWindow(Item(IDCANCEL), TRUE);

        // The colour group: the group box, Red, Green, Blue.
        EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(idRed), FALSE), Item(idGreen));
        // Shifted, the item after Blue, starts a new group, so the search wraps to the group box.
        // The box is returned although it takes no focus; stepping over it is left to the arrow
        // keys.
        EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(idBlue), FALSE), Item(idColours));
        EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(idRed), TRUE), Item(idColours));
        EnableWindow(Item(idGreen), FALSE);
        EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(idRed), FALSE), Item(idBlue));
        // The next group runs from Shifted up to OK, and a plain label in it counts as a member
        // too.
        EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(idShifted), FALSE), Item(idNote));
        PressKey(VK_ESCAPE);
    }});
}

TEST_F(DialogTest, PasswordTextGoesOnlyToItsOwnDialogsCode)
{
    Run({[] { Alt('S'); }, [] { TypeText("hush"); },
         [] {
             char text[16] = {};
             // Steps are called from the schedule and not from TestDialogProc, so the password
             // field gives nothing away here.
             EXPECT_EQ(GetDlgItemText(Dialog(), idSecret, text, sizeof text), 0)
                 << "asked from outside the dialog's code";
             EXPECT_EQ(GetWindowText(Item(idSecret), text, sizeof text), 0);
             PressKey(VK_RETURN);
         }});
    // Enter pressed OK, and TestDialogProc read the field while handling that command, which is
    // allowed.
    EXPECT_EQ(DialogLog.secretAtOk, "hush");
}

TEST_F(DialogTest, ScrollBarArrowReachesTheDialogAndItsAnswerShows)
{
    // Three pixels from the left edge is on the left arrow. The bar only reports SB_LINEUP;
    // TestDialogProc moves it from 30 to 29 and writes the number.
    Run({[] { ClickItemAt(idBar, 3); },
         [] {
             char text[8] = {};
             GetDlgItemText(Dialog(), idNumber, text, sizeof text);
             EXPECT_STREQ(text, "29");
             EXPECT_EQ(GetScrollPos(Item(idBar), SB_CTL), 29);
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, ThumbDragFedInOneBatchStillDragsTheThumb)
{
    Run({[] {
             RECT bar;
             GetWindowRect(Item(idBar), &bar);
             const auto y = static_cast<std::int16_t>((bar.top + bar.bottom) / 2);
             // The bar starts at 30 in a range of 0 to 60, so its thumb lies in the middle.
             const auto middle = static_cast<std::int16_t>((bar.left + bar.right) / 2);
             // A fast drag on the thumb: the press, the moves and the release
             // are all queued before the press is handled; the last move and
             // the release lie off the bar, over the dialog.
             InputMouseMove(middle, y);
             InputMouseButton(MouseButton::Left, true);
             InputMouseMove(static_cast<std::int16_t>(middle + 4), y);
             InputMouseMove(static_cast<std::int16_t>(bar.right + 10),
                            static_cast<std::int16_t>(y + 20));
             InputMouseButton(MouseButton::Left, false);
         },
         [] { PressKey(VK_ESCAPE); }});
    const std::vector<std::pair<WPARAM, WORD>>& scrolls = DialogLog.scrolls;
    ASSERT_GE(scrolls.size(), 3u);
    // Goes through everything but the last two messages, which report the final position and the
    // end of scrolling.
    for (std::size_t i = 0; i + 2 < scrolls.size(); ++i)
        EXPECT_EQ(scrolls[i].first, SB_THUMBTRACK) << i;
    // The third from the end is the last tracking message. The pointer was already past the bar,
    // and the position stops at 60, the end of the range.
    EXPECT_EQ(scrolls.end()[-3].second, 60) << "tracked to the right end";
    EXPECT_EQ(scrolls.end()[-2], std::make_pair(SB_THUMBPOSITION, WORD{60}));
    EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
    // The release came off the bar, and the capture must be given up all the same.
    EXPECT_EQ(GetCapture(), 0);
}

} // namespace
} // namespace dialog_test
