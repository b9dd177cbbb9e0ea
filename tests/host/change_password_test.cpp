// The change-password dialog, opened from the setup dialog's "Set
// Password..." and driven through the input source: a first password, a
// change, the two refusals, the stored form, the field limit and help.
#include "platform/gdi/painter.h"
#include "platform/user/message_box.h"
#include "tests/support/saver_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using namespace saver_dialogs;

// These numbers must match the controls of the change-password dialog. The steps find fields,
// labels and buttons by them.
constexpr std::int16_t idOldLabel = 100;
constexpr std::int16_t idNewLabel = 101;
constexpr std::int16_t idRetypeLabel = 102;
constexpr std::int16_t idOld = 104;
constexpr std::int16_t idNew = 105;
constexpr std::int16_t idRetype = 106;
constexpr std::int16_t idHelp = 109;
// Same number as idHelp, but in another dialog. A click on 109 means "Set Password..." while the
// setup dialog is active and Help while the change-password dialog is.
constexpr std::int16_t idSetPassword = 109; // in the setup dialog

// The starting file of the tests without a stored password. Results are compared with the whole
// file text, so the order of sections and the line ends count too.
const std::string protectedSection = "[Screen Saver.Nimbrel]\nPWProtected=1\n";

// The new section follows the protected one, as it does when the dialog stores a first password.
// An empty storedForm gives the line "Password=" with nothing after it, which is what removing a
// password leaves.
std::string WithPassword(const std::string& storedForm)
{
    return protectedSection + "[ScreenSaver]\nPassword=" + storedForm + "\n";
}

// What a field holds, counted: only the dialog's own code may read the text.
LRESULT Length(std::int16_t id)
{
    // Takes the control from the active window, so a step must call it while the dialog itself is
    // in front and not a box over it.
    return SendMessage(Item(id), WM_GETTEXTLENGTH, 0, 0);
}

// Not the opposite of NewFieldsDisabled: if the four controls disagree, both return false. That
// way a label left out of step with its field fails whichever check is used.
bool NewFieldsEnabled()
{
    return Enabled(idNew) && Enabled(idNewLabel) && Enabled(idRetype) && Enabled(idRetypeLabel);
}

bool NewFieldsDisabled()
{
    return !Enabled(idNew) && !Enabled(idNewLabel) && !Enabled(idRetype) && !Enabled(idRetypeLabel);
}

// The box that refuses an attempt: its caption, one OK button and the red
// of the stop icon.
void ExpectStopBox()
{
    const HWND box = Active();
    EXPECT_EQ(Caption(box), "Change Password");
    // The box and the dialog share the caption "Change Password", so the caption cannot tell them
    // apart. The dialog has a control idOld and the box has none.
    EXPECT_EQ(GetDlgItem(box, idOld), 0) << "the dialog itself, not a box over it";
    const Surface* pixels = TopLevelSurface(box);
    // A failed ASSERT leaves this helper only; the step that called it goes on and still presses
    // its key.
    ASSERT_NE(pixels, nullptr);
    EXPECT_NE(std::count(pixels->pixels.begin(), pixels->pixels.end(), StaticColour::Red), 0);
}

bool ContainsIgnoringCase(std::string text, std::string part)
{
    // Works on its own copy, so the caller's strings stay as they are. The unsigned char parameter
    // matters because tolower is undefined for negative values, which a plain char above 0x7F can
    // have.
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    return lower(std::move(text)).find(lower(std::move(part))) != std::string::npos;
}

// Each test gives a list of steps. Keys and clicks sent in one step take effect after it returns,
// so their result is checked in the following step.
class ChangePasswordTest : public SaverDialogTest {
protected:
    // The setup dialog opens; the first step opens the change-password
    // dialog from it, and the setup dialog is cancelled after the last one.
    void RunChangePassword(std::vector<Action> steps)
    {
        // Put in front of the test's own steps, so the first of those already finds the
        // change-password dialog active.
        steps.insert(steps.begin(), [] { Click(idSetPassword); });
        // Runs after the test's last step and expects the setup dialog in front again. Every list
        // of steps must therefore close the change-password dialog, by OK, Cancel or Escape, or
        // this caption check fails.
        steps.push_back([] {
            EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
            Click(IDCANCEL);
        });
        // 1 is the result of a setup dialog that ran, even though it is cancelled here.
        EXPECT_EQ(RunSetup(std::move(steps)), 1);
    }
};

// With no password stored there is nothing to ask for, so Old and its label are disabled and the
// focus starts in New. OK follows the text in New: disabled when empty, enabled after "n",
// disabled again after the backspace. The default button moves with it, so that Enter never points
// at a disabled OK.
TEST_F(ChangePasswordTest, AFirstPasswordEnablesOkOnlyWhileNewHoldsText)
{
    WriteIni(protectedSection);
    RunChangePassword({
        [] {
            EXPECT_EQ(Caption(Active()), "Change Password");
            EXPECT_FALSE(Enabled(idOld));
            EXPECT_FALSE(Enabled(idOldLabel));
            EXPECT_TRUE(NewFieldsEnabled());
            EXPECT_EQ(GetFocus(), Item(idNew));
            EXPECT_FALSE(Enabled(IDOK));
            EXPECT_EQ(DefaultId(), IDCANCEL);
            EXPECT_TRUE(LooksDefault(IDCANCEL));
            TypeText("n");
        },
        [] {
            EXPECT_TRUE(Enabled(IDOK));
            EXPECT_EQ(DefaultId(), IDOK);
            EXPECT_TRUE(LooksDefault(IDOK));
            EXPECT_FALSE(LooksDefault(IDCANCEL));
            TypeText("\b");
        },
        [] {
            EXPECT_FALSE(Enabled(IDOK));
            EXPECT_EQ(DefaultId(), IDCANCEL);
            EXPECT_TRUE(LooksDefault(IDCANCEL));
            TypeText("NewPass");
        },
        [] { PressKey(VK_TAB); },
        [] { TypeText("newPASS"); }, // the same, but for letter case
        [] { PressKey(VK_RETURN); },
    });
    // The scrambled form of the upper-cased text, never the text itself.
    EXPECT_EQ(IniText(), WithPassword(Scrambled("NEWPASS")));
    // Looks for the text in any letter case, since both "NewPass" and "newPASS" were typed and the
    // upper-cased form is what gets scrambled.
    EXPECT_FALSE(ContainsIgnoringCase(IniText(), "newpass"));
}

// A stored password turns the start around: Old is enabled and focused, the new fields are
// disabled, and OK is enabled from the beginning.
TEST_F(ChangePasswordTest, TheRightOldPasswordInAnyCaseOpensTheNewFields)
{
    WriteIni(WithPassword(Scrambled("secret")));
    RunChangePassword({
        [] {
            EXPECT_TRUE(Enabled(idOld));
            EXPECT_TRUE(Enabled(idOldLabel));
            EXPECT_EQ(GetFocus(), Item(idOld));
            EXPECT_TRUE(NewFieldsDisabled());
            EXPECT_TRUE(Enabled(IDOK));
            EXPECT_TRUE(LooksDefault(IDOK));
            TypeText("s");
        },
        [] {
            // One letter of "secret" is enough: the new fields open as soon as Old holds text and
            // close when it is empty. Whether the old password is right is decided on OK, as the
            // test with "wrong" shows.
            EXPECT_TRUE(NewFieldsEnabled());
            TypeText("\b");
        },
        [] {
            EXPECT_TRUE(NewFieldsDisabled());
            TypeText("SeCrEt");
        },
        [] { PressKey(VK_TAB); },
        [] { TypeText("fresh"); },
        [] { PressKey(VK_TAB); },
        [] { TypeText("fresh"); },
        [] { PressKey(VK_RETURN); },
    });
    EXPECT_EQ(IniText(), WithPassword(Scrambled("fresh")));
    // Nothing of the old password's stored form stays behind in memory.
    for (char c : ChangePassword.StoredPassword)
        EXPECT_EQ(c, '\0');
}

// Both new fields get the same "x", so the refusal can come from the old password alone and not
// from a mismatch between New and Retype.
TEST_F(ChangePasswordTest, AWrongOldPasswordEmptiesEveryFieldAndCancelWritesNothing)
{
    const std::string before = WithPassword(Scrambled("secret"));
    WriteIni(before);
    RunChangePassword({
        [] { TypeText("wrong"); },
        [] { PressKey(VK_TAB); },
        [] { TypeText("x"); },
        [] { PressKey(VK_TAB); },
        [] { TypeText("x"); },
        [] { PressKey(VK_RETURN); },
        [] {
            ExpectStopBox();
            PressKey(VK_RETURN);
        },
        [] {
            EXPECT_EQ(Caption(Active()), "Change Password");
            // The stored form must survive the refusal, because the dialog is still open and the
            // next attempt is compared with it. It is wiped when the dialog closes, which the last
            // check of this test covers.
            EXPECT_STREQ(ChangePassword.StoredPassword, Scrambled("secret").c_str());
            EXPECT_EQ(Length(idOld), 0);
            EXPECT_EQ(Length(idNew), 0);
            EXPECT_EQ(Length(idRetype), 0);
            // Emptying Old closes the new fields again, which puts the dialog back in the state it
            // opened in.
            EXPECT_TRUE(NewFieldsDisabled());
            EXPECT_EQ(GetFocus(), Item(idOld));
            Click(IDCANCEL);
        },
    });
    // The same text byte for byte: neither the refused attempt nor Cancel touched the file.
    EXPECT_EQ(IniText(), before);
    EXPECT_STREQ(ChangePassword.StoredPassword, "");
}

// After the mismatch both fields are emptied and the focus returns to New. As New is now empty, OK
// is disabled and Cancel becomes the default button, just as when the dialog opened.
TEST_F(ChangePasswordTest, NewPasswordsThatDifferAreRefused)
{
    WriteIni(protectedSection);
    RunChangePassword({
        [] { TypeText("one"); },
        [] { PressKey(VK_TAB); },
        [] { TypeText("two"); },
        [] { PressKey(VK_RETURN); },
        [] {
            ExpectStopBox();
            PressKey(VK_RETURN);
        },
        [] {
            EXPECT_EQ(Length(idNew), 0);
            EXPECT_EQ(Length(idRetype), 0);
            EXPECT_EQ(GetFocus(), Item(idNew));
            EXPECT_FALSE(Enabled(IDOK));
            EXPECT_EQ(DefaultId(), IDCANCEL);
            PressKey(VK_ESCAPE);
        },
    });
    EXPECT_EQ(IniText(), protectedSection);
}

// A password that was not stored keeps the dialog open, its fields as typed,
// under a box that says why: a full disk, or a stored form the file cannot hold.
TEST_F(ChangePasswordTest, APasswordThatCannotBeStoredIsReportedAndTheDialogStaysOpen)
{
    struct Case {
        const char* what;
        const char* typed;
        bool diskFull;
        std::string reason;
    };
    const Case cases[] = {
        {"disk full", "new", true, "No space left on device"},
        {"line feed", "\n", false,
         "The text cannot be kept in a settings file (a line break, or blanks at its start or "
         "end)"},
    };
    for (const Case& c : cases) {
        WriteIni(protectedSection);
        // 0 lets no write through first and -1 sets no end to the failures, so they last until
        // ClearFailures.
        if (c.diskFull)
            InjectFailure(Failure::ProfileWrite, 0, -1);
        // The box gives the path of the file and the reason below a general first line. For the
        // full disk the reason is the system's own error text.
        const std::string message =
            "The settings could not be saved.\n\n" + home.Home() + "/control.ini: " + c.reason;
        RunChangePassword({
            [&] {
                // Set directly instead of typed, so the line feed reaches the fields as plain
                // text, the same way as "new".
                SetDlgItemText(Active(), idNew, c.typed);
                SetDlgItemText(Active(), idRetype, c.typed);
            },
            [] { Click(IDOK); },
            [&] {
                ExpectStopBox();
                EXPECT_EQ(MessageBoxText(Active()), message) << c.what;
                PressKey(VK_RETURN);
            },
            [&] {
                EXPECT_EQ(Caption(Active()), "Change Password") << c.what;
                // Unlike a wrong or mismatched password, a failed write leaves the fields filled,
                // so the person can try again. The lengths are 3 for "new" and 1 for the line
                // feed.
                EXPECT_EQ(Length(idNew), lstrlen(c.typed)) << c.what;
                EXPECT_EQ(Length(idRetype), lstrlen(c.typed)) << c.what;
                PressKey(VK_ESCAPE);
            },
        });
        EXPECT_EQ(IniText(), protectedSection) << c.what;
        // Needed before the next case: with writes still failing, the line feed would be reported
        // with the reason of the full disk.
        ClearFailures();
    }
}

// New and Retype are left empty while Old holds the right password. OK is enabled in that state,
// and Enter in Old confirms the dialog.
TEST_F(ChangePasswordTest, EmptyNewPasswordsRemoveTheStoredOne)
{
    WriteIni(WithPassword(Scrambled("secret")));
    RunChangePassword({
        [] { TypeText("secret"); },
        [] { PressKey(VK_RETURN); },
        [] { Click(idSetPassword); },
        [] {
            // Opened again, the dialog finds no password.
            EXPECT_FALSE(Enabled(idOld));
            EXPECT_EQ(GetFocus(), Item(idNew));
            PressKey(VK_ESCAPE);
        },
    });
    // The entry stays with an empty value instead of being deleted. An empty value counts as no
    // password, which is why Old was disabled when the dialog opened again.
    EXPECT_EQ(IniText(), WithPassword(""));
}

TEST_F(ChangePasswordTest, NoFieldTakesATwentyFirstCharacter)
{
    // Exactly 20 letters, a to t. The 25 letters typed into Old run from a to y, so cutting them
    // after the twentieth gives this password. In the new fields z down to b is cut to z down to
    // g.
    WriteIni(WithPassword(Scrambled("abcdefghijklmnopqrst")));
    RunChangePassword({
        [] { TypeText("abcdefghijklmnopqrstuvwxy"); },
        [] {
            EXPECT_EQ(Length(idOld), 20);
            PressKey(VK_TAB);
        },
        [] { TypeText("zyxwvutsrqponmlkjihgfedcb"); },
        [] {
            EXPECT_EQ(Length(idNew), 20);
            PressKey(VK_TAB);
        },
        [] { TypeText("zyxwvutsrqponmlkjihgfedcb"); },
        [] {
            EXPECT_EQ(Length(idRetype), 20);
            PressKey(VK_RETURN);
        },
    });
    // The old password matched on its first twenty characters.
    EXPECT_EQ(IniText(), WithPassword(Scrambled("zyxwvutsrqponmlkjihg")));
}

TEST_F(ChangePasswordTest, F1FromAnyControlOpensHelp)
{
    WriteIni(protectedSection);
    std::vector<Action> steps;
    // Old and OK are left out because both are disabled here: no password is stored and New is
    // empty.
    for (std::int16_t id : {idNew, idRetype, idHelp, IDCANCEL}) {
        // The id is captured by value, as the step runs long after the loop variable is gone.
        steps.push_back([id] {
            SetFocus(Item(id));
            PressKey(VK_F1);
        });
        steps.push_back([id] {
            EXPECT_EQ(Caption(Active()), "Screen Saver Password") << "F1 on " << id;
            PressKey(VK_ESCAPE); // closes the help window
        });
        // Closing help must bring the dialog back to the front, or the next SetFocus would look
        // for its control in the wrong window.
        steps.push_back([id] { EXPECT_EQ(Caption(Active()), "Change Password") << id; });
    }
    steps.push_back([] { PressKey(VK_ESCAPE); });
    RunChangePassword(std::move(steps));
}

TEST_F(ChangePasswordTest, F1DoesNothingInTheSetupDialog)
{
    // Calls RunSetup directly, so the change-password dialog is never opened. The setup dialog
    // keeps the front and its focus on OK after F1, and leaving by Escape does not create the
    // file.
    RunSetup({
        [] { PressKey(VK_F1); },
        [] {
            EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
            EXPECT_EQ(GetFocus(), Item(IDOK));
            PressKey(VK_ESCAPE);
        },
    });
    EXPECT_FALSE(IniExists());
}

// Help that started is closed with the dialog, by Cancel as by OK; the
// person switches back to the dialog while the help window is open.
TEST_F(ChangePasswordTest, HelpThatStartedClosesWithTheDialog)
{
    WriteIni(protectedSection);
    // The steps refer to these two variables by reference, so they must outlive the run. The
    // second opening overwrites both with the new windows.
    HWND dialog = 0;
    HWND help = 0;
    const auto openHelpAndReturn = [&](std::vector<Action>& steps) {
        steps.push_back([&] {
            dialog = Active();
            Click(idHelp);
        });
        steps.push_back([&] {
            help = Active();
            EXPECT_EQ(Caption(help), "Screen Saver Password");
            // Brings the dialog back in front of the open help window; the clicks and keys of the
            // following steps go to the active window.
            SetActiveWindow(dialog);
        });
    };
    std::vector<Action> steps;
    openHelpAndReturn(steps);
    steps.push_back([&] {
        // Shows that switching away did not close help by itself, so its end in the next step is
        // due to Cancel.
        EXPECT_TRUE(IsWindow(help));
        Click(IDCANCEL);
    });
    steps.push_back([&] {
        EXPECT_FALSE(IsWindow(help));
        // The setup dialog is in front now. The second round opens everything again to leave by OK
        // instead of Cancel.
        Click(idSetPassword);
    });
    openHelpAndReturn(steps);
    steps.push_back([] { Click(idNew); });
    steps.push_back([] { TypeText("pw"); });
    steps.push_back([] { PressKey(VK_TAB); });
    steps.push_back([] { TypeText("pw"); });
    steps.push_back([] { PressKey(VK_RETURN); });
    steps.push_back([&] { EXPECT_FALSE(IsWindow(help)); });
    RunChangePassword(std::move(steps));
    EXPECT_EQ(IniText(), WithPassword(Scrambled("pw")));
}

// Without its help file, help cannot start: a plain box under the saver's
// name says so, and the dialog stays open.
TEST_F(ChangePasswordTest, HelpThatCannotStartIsReportedInAPlainBox)
{
    WriteIni(protectedSection);
    RunChangePassword({
        [] {
            // Changed from inside a step, when the dialog is already open, so that F1 looks for a
            // file that is not there.
            std::strcpy(LoadedTexts.HelpFile, "gone.hlp");
            PressKey(VK_F1);
        },
        [] {
            const HWND box = Active();
            EXPECT_EQ(Caption(box), "Zv Nimbrel");
            const Surface* pixels = TopLevelSurface(box);
            ASSERT_NE(pixels, nullptr);
            // Neither the red of the stop icon nor the yellow of a warning may appear, which tells
            // this box from the one that refuses a password.
            for (BYTE iconColour : {StaticColour::Red, StaticColour::Yellow})
                EXPECT_EQ(std::count(pixels->pixels.begin(), pixels->pixels.end(), iconColour), 0);
            PressKey(VK_RETURN);
        },
        [] {
            EXPECT_EQ(Caption(Active()), "Change Password");
            // No help window opened, so the dialog must not record one that it would have to close
            // later.
            EXPECT_EQ(ChangePassword.HelpShown, 0);
            PressKey(VK_ESCAPE);
        },
    });
}

} // namespace
