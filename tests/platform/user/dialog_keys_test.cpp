// The dialog driven from the keyboard and the mouse, as a person would. The
// input of a step is handled before the next step looks at the result.
#include "tests/platform/user/dialog_fixture.h"

namespace dialog_test {
namespace {

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStops)
{
    // The focus starts on Name, so the first Tab lands on Secret. Each of the seven checks then
    // presses Tab again, and the one made on Name moves on to Secret, where the way back begins.
    const std::int16_t forward[] = {idSecret, idRed, idShifted, IDOK, IDCANCEL, idApply, idName};
    std::vector<std::function<void()>> steps;
    steps.push_back([] { PressKey(VK_TAB); });
    for (std::int16_t expected : forward)
        steps.push_back([expected] {
            EXPECT_EQ(GetFocus(), Item(expected)) << "Tab to " << expected;
            PressKey(VK_TAB);
        });
    steps.push_back([] { ShiftTab(); }); // the last Tab went to Secret
    steps.push_back([] {
        // Shift is let go before anything else is pressed, or the next key would be handled with
        // Shift still down.
        ReleaseShift();
        EXPECT_EQ(GetFocus(), Item(idName)) << "Shift+Tab goes back";
        ShiftTab();
    });
    steps.push_back([] {
        ReleaseShift();
        EXPECT_EQ(GetFocus(), Item(idApply)) << "and wraps";
        PressKey(VK_ESCAPE);
    });
    // TestDialogProc ends with 2 on Cancel; a dialog that Esc did not close would give -2 from the
    // timed ending in Run.
    EXPECT_EQ(Run(std::move(steps)), 2);
}

TEST_F(DialogTest, ArrowsMoveThroughTheRadioGroupAndCheckEachButton)
{
    // A nonzero lParam says that wParam is the handle of the control to focus.
    Run({[] { SendMessage(Dialog(), WM_NEXTDLGCTL, Item(idRed), 1); },
         [] {
             // Emptied so that only the commands caused by the arrow keys are counted below.
             DialogLog.commands.clear();
             PressKey(VK_DOWN);
         },
         [] {
             EXPECT_EQ(GetFocus(), Item(idGreen));
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idGreen), 1u);
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idRed), 0u);
             // A fatal check leaves only this step. The steps after it still run, but without the
             // key press that they count on.
             ASSERT_EQ(CommandsFrom(idGreen).size(), 1u);
             EXPECT_EQ(CommandsFrom(idGreen)[0].lParam, Clicked(idGreen));
             PressKey(VK_RIGHT);
         },
         [] {
             EXPECT_EQ(GetFocus(), Item(idBlue));
             PressKey(VK_DOWN); // over the group box, back to Red
         },
         [] {
             EXPECT_EQ(GetFocus(), Item(idRed));
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idRed), 1u);
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idBlue), 0u);
             // Up from Red steps back over the group box and wraps to Blue. Shifted starts a new
             // group, so the arrows do not reach it.
             PressKey(VK_UP);
         },
         [] {
             EXPECT_EQ(GetFocus(), Item(idBlue));
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idBlue), 1u);
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, ClickingARadioButtonClearsTheOthersOfItsGroup)
{
    // No radio button is checked at the start, so the first click only sets Green and the second
    // also has to clear it.
    Run({[] { ClickItem(idGreen); },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idGreen), 1u);
             EXPECT_EQ(GetFocus(), Item(idGreen));
             ClickItem(idBlue);
         },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idBlue), 1u);
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idGreen), 0u);
             // One click gives one command, although the click moves the focus as well.
             EXPECT_EQ(CommandsFrom(idBlue).size(), 1u);
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, ClickingACheckBoxTogglesIt)
{
    Run({[] { ClickItem(idShifted); },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idShifted), 1u);
             ClickItem(idShifted);
         },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idShifted), 0u);
             // Checking and unchecking are both reported, one command for each click.
             EXPECT_EQ(CommandsFrom(idShifted).size(), 2u);
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, EnterFromAnEditPressesTheDefaultButton)
{
    const std::int16_t result = Run({[] {
        // The focus starts on the Name edit. The letters and Enter are queued in this order and
        // handled after the step returns.
        TypeText("abc");
        PressKey(VK_RETURN);
    }});
    EXPECT_EQ(result, 1);
    ASSERT_EQ(CommandsFrom(IDOK).size(), 1u);
    // The command looks like a real click on OK, with BN_CLICKED in the high word, though only
    // Enter was pressed.
    EXPECT_EQ(HIWORD(static_cast<DWORD>(CommandsFrom(IDOK)[0].lParam)), BN_CLICKED);
}

TEST_F(DialogTest, DefaultLookFollowsTheFocusedPushButton)
{
    const std::int16_t result = Run({
        [] {
            // The focus is on Name, which is no push button, so the default is the one that the
            // template names.
            EXPECT_EQ(ButtonKind(IDOK), BS_DEFPUSHBUTTON);
            ShiftTab(); // to Apply
        },
        [] {
            ReleaseShift();
            EXPECT_EQ(ButtonKind(idApply), BS_DEFPUSHBUTTON);
            EXPECT_EQ(ButtonKind(IDOK), BS_PUSHBUTTON);
            // Apply's command does not end the dialog, since openNested is off, and so the next
            // step can still run.
            PressKey(VK_RETURN);
        },
        [] {
            EXPECT_EQ(CommandsFrom(idApply).size(), 1u) << "Enter pressed the focused button";
            ShiftTab(); // to Cancel
        },
        [] {
            ReleaseShift();
            EXPECT_EQ(ButtonKind(IDCANCEL), BS_DEFPUSHBUTTON);
            EXPECT_EQ(ButtonKind(idApply), BS_PUSHBUTTON);
            ClickItem(idShifted); // not a push button: the look goes back to OK
        },
        [] {
            EXPECT_EQ(GetFocus(), Item(idShifted));
            EXPECT_EQ(ButtonKind(IDOK), BS_DEFPUSHBUTTON);
            EXPECT_EQ(ButtonKind(IDCANCEL), BS_PUSHBUTTON);
            // The focus is on a check box now, so Enter goes to OK and the run gives 1.
            PressKey(VK_RETURN);
        },
    });
    EXPECT_EQ(result, 1);
}

TEST_F(DialogTest, SetDefaultIdMovesTheLookAndWhatEnterPresses)
{
    const std::int16_t result = Run({[] {
        EXPECT_EQ(SendMessage(Dialog(), DM_GETDEFID, 0, 0), MAKELPARAM(IDOK, 0x534B));
        // Only the default moves. The focus stays on Name, so the Enter below has to find Cancel
        // through the default id.
        SendMessage(Dialog(), DM_SETDEFID, IDCANCEL, 0);
        EXPECT_EQ(SendMessage(Dialog(), DM_GETDEFID, 0, 0), MAKELPARAM(IDCANCEL, 0x534B));
        EXPECT_EQ(ButtonKind(IDCANCEL), BS_DEFPUSHBUTTON);
        EXPECT_EQ(ButtonKind(IDOK), BS_PUSHBUTTON);
        PressKey(VK_RETURN); // from the Name edit
    }});
    // 2 is Cancel's result; 1 would mean that Enter still pressed OK.
    EXPECT_EQ(result, 2);
}

TEST_F(DialogTest, EnterDoesNothingWhenTheDefaultButtonIsDisabled)
{
    Run({[] {
             EnableWindow(Item(IDOK), FALSE);
             PressKey(VK_RETURN);
         },
         [] {
             EXPECT_TRUE(CommandsFrom(IDOK).empty());
             PressKey(VK_ESCAPE);
         }});
}

struct CancelCase {
    const char* what;
    // Run as the only step of a dialog, so it has to close the dialog by itself.
    std::function<void()> act;
};

TEST_F(DialogTest, EscAndCloseBothSendCancel)
{
    const CancelCase cases[] = {
        {"Esc", [] { PressKey(VK_ESCAPE); }},
        {"WM_CLOSE", [] { PostMessage(Dialog(), WM_CLOSE, 0, 0); }},
    };
    for (const CancelCase& c : cases) {
        // SetUp runs once for the whole test, so without this the second case would find the first
        // one's Cancel command as well.
        DialogLog = DialogLogRecord{};
        EXPECT_EQ(Run({c.act}), 2) << c.what;
        ASSERT_EQ(CommandsFrom(IDCANCEL).size(), 1u) << c.what;
        const auto lParam = static_cast<DWORD>(CommandsFrom(IDCANCEL)[0].lParam);
        // The dialog is gone by now and its button can no longer be looked up, so the handle is
        // only checked for not being zero.
        EXPECT_NE(LOWORD(lParam), 0) << "the Cancel button's handle";
        EXPECT_EQ(HIWORD(lParam), BN_CLICKED);
    }
}

TEST_F(DialogTest, MnemonicOfALabelFocusesTheControlAfterIt)
{
    // A label cannot take the focus, so its letter passes on to the edit that follows it in the
    // template. The case of the letter does not matter: S is sent here and n below.
    Run({[] { Alt('S'); },
         [] {
             EXPECT_EQ(GetFocus(), Item(idSecret));
             Alt('n');
         },
         [] {
             EXPECT_EQ(GetFocus(), Item(idName));
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, MnemonicOfAButtonClicksIt)
{
    // The mnemonic is the letter after the ampersand in S&hifted, not the first letter of the
    // text.
    Run({[] { Alt('H'); },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idShifted), 1u);
             EXPECT_EQ(GetFocus(), Item(idShifted));
             TypeText("h"); // away from an edit, the bare letter does it too
         },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idShifted), 0u);
             // The focus is on the check box, so this letter is taken as the mnemonic of Apply.
             TypeText("a");
         },
         [] {
             EXPECT_EQ(CommandsFrom(idApply).size(), 1u);
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, BareLetterInAnEditIsTyped)
{
    // All four letters are mnemonics in this dialog, for Shifted, Apply, Name and Secret. Each
    // would act if the edit did not claim its characters first.
    Run({[] { TypeText("hans"); },
         [] {
             char text[16] = {};
             GetDlgItemText(Dialog(), idName, text, sizeof text);
             EXPECT_STREQ(text, "hans");
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idShifted), 0u);
             EXPECT_TRUE(CommandsFrom(idApply).empty());
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, MnemonicOfADisabledControlIsIgnored)
{
    Run({[] {
             // Both the label that carries the letter and the field behind it are disabled, so the
             // letter has nowhere to go and the focus stays on Name.
             EnableWindow(Item(idSecretLabel), FALSE);
             EnableWindow(Item(idSecret), FALSE);
             Alt('S');
         },
         [] {
             EXPECT_EQ(GetFocus(), Item(idName));
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, NextDialogControlTakesAHandleOrADirection)
{
    Run({[] {
        SendMessage(Dialog(), WM_NEXTDLGCTL, Item(IDCANCEL), 1);
        EXPECT_EQ(GetFocus(), Item(IDCANCEL));
        EXPECT_EQ(ButtonKind(IDCANCEL), BS_DEFPUSHBUTTON);
        // With lParam zero, wParam is a direction: zero goes to the next tab stop, nonzero to the
        // one before.
        SendMessage(Dialog(), WM_NEXTDLGCTL, 0, 0);
        EXPECT_EQ(GetFocus(), Item(idApply));
        // Two steps back from Apply: first Cancel, then OK.
        SendMessage(Dialog(), WM_NEXTDLGCTL, 1, 0);
        SendMessage(Dialog(), WM_NEXTDLGCTL, 1, 0);
        EXPECT_EQ(GetFocus(), Item(IDOK));
        // Cancel got the default look together with the focus and has to give it up again when the
        // focus moves on.
        EXPECT_EQ(ButtonKind(IDCANCEL), BS_PUSHBUTTON);
        PressKey(VK_ESCAPE);
    }});
}

TEST_F(DialogTest, TabIntoAnEditSelectsItsText)
{
    Run({[] {
             TypeText("abc");
             // Tab leaves for Secret, so that the next step can come back into Name by the
             // keyboard.
             PressKey(VK_TAB);
         },
         [] { ShiftTab(); },
         [] {
             ReleaseShift();
             // The answer packs the start in the low word and the end in the high word, so all of
             // "abc" reads as 0 and 3.
             const auto selection = static_cast<DWORD>(SendMessage(Item(idName), EM_GETSEL, 0, 0));
             EXPECT_EQ(LOWORD(selection), 0);
             EXPECT_EQ(HIWORD(selection), 3);
             PressKey(VK_ESCAPE);
         }});
}

TEST_F(DialogTest, SpaceClicksTheFocusedButton)
{
    // This only moves the focus and leaves the box unchecked, so the 1 found below comes from
    // Space.
    Run({[] { SendMessage(Dialog(), WM_NEXTDLGCTL, Item(idShifted), 1); },
         [] { PressKey(VK_SPACE); },
         [] {
             EXPECT_EQ(IsDlgButtonChecked(Dialog(), idShifted), 1u);
             PressKey(VK_ESCAPE);
         }});
}

} // namespace
} // namespace dialog_test
