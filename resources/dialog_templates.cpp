/*
 * Holds the layouts of the saver's four dialogs and its help text as constant data. Each dialog is
 * a table of items, giving control number, class, text, style, position and size, and a template
 * that adds the frame, caption and font and points at the table with its length. The control
 * numbers come from resources.h, which the dialog procedures share, so a control is found by its
 * number and not by its place in the table. The tables stay private to this file; other code
 * reaches them through the templates.
 */
#include "resources/dialog_templates.h"

#include "resources/resources.h"

namespace {

// Leaves out WS_VISIBLE, which only the setup dialog adds for itself.
constexpr DWORD dialogFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Disabled and without a tab stop: these fields display a number beside a scroll bar and take no
// typing.
constexpr DWORD numberField = WS_DISABLED | WS_BORDER | ES_LEFT;
constexpr DWORD passwordField = ES_PASSWORD | WS_BORDER | WS_TABSTOP;

// Each setting is a row of label, scroll bar and number field, and the rows are 16 units apart. A
// bar starts at 70 and is 78 wide, so it ends at 148, 4 units before the number at 152. The table
// does not follow the order on screen: the Roughness row is the top one, yet its bar and number
// come late. The five effects are radio buttons, while Shifted is a check box and can be combined
// with any of them.
const DialogItemTemplate configureItems[] = {
    {IDC_IMAGE_DURATION_NUMBER, "EDIT", "", numberField, 152, 32, 26, 12},
    {IDC_PALETTE_DURATION_NUMBER, "EDIT", "", numberField, 152, 48, 26, 12},
    {IDC_SPEED_NUMBER, "EDIT", "", numberField | ES_AUTOHSCROLL, 152, 64, 26, 12},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 239, 6, 46, 21},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 239, 36, 46, 21},
    {IDC_IMAGE_DURATION_BAR, "SCROLLBAR", "", SBS_HORZ, 70, 32, 78, 12},
    {IDC_PALETTE_DURATION_BAR, "SCROLLBAR", "", SBS_HORZ, 70, 48, 78, 12},
    {IDC_SPEED_BAR, "SCROLLBAR", "", SBS_HORZ, 70, 64, 78, 12},
    {IDC_STATIC, "STATIC", "Roughness", SS_RIGHT, 6, 17, 60, 12},
    {IDC_STATIC, "STATIC", "Image Duration", SS_RIGHT, 6, 33, 60, 12},
    {IDC_STATIC, "STATIC", "Palette Duration", SS_RIGHT, 6, 49, 60, 12},
    {IDC_STATIC, "STATIC", "Animation Speed", SS_RIGHT | WS_GROUP, 6, 65, 60, 12},
    {IDC_STATIC, "BUTTON", "Control Settings", BS_GROUPBOX, 3, 2, 181, 96},
    {IDC_STATIC, "BUTTON", "Password Options", BS_GROUPBOX, 3, 98, 181, 34},
    {IDC_SET_PASSWORD, "BUTTON", "&Set Password...", BS_PUSHBUTTON | WS_TABSTOP, 95, 111, 84, 16},
    {IDC_PASSWORD_PROTECTED, "BUTTON", "&Password Protected", BS_AUTOCHECKBOX | WS_TABSTOP, 11, 112,
     77, 16},
    {IDC_ROUGHNESS_NUMBER, "EDIT", "", numberField, 152, 16, 26, 12},
    {IDC_ROUGHNESS_BAR, "SCROLLBAR", "", SBS_HORZ, 70, 16, 78, 12},
    {IDC_UPDATE_FREQUENCY_NUMBER, "EDIT", "", numberField | ES_AUTOHSCROLL, 152, 80, 26, 12},
    {IDC_UPDATE_FREQUENCY_BAR, "SCROLLBAR", "", SBS_HORZ, 70, 80, 78, 12},
    {IDC_STATIC, "STATIC", "Update Frequency", SS_RIGHT | WS_GROUP, 6, 81, 60, 12},
    {IDC_STATIC, "BUTTON", "Effects", BS_GROUPBOX, 188, 2, 48, 130},
    {IDC_BUGIFY, "BUTTON", "Bugify", BS_AUTORADIOBUTTON, 194, 15, 40, 16},
    {IDC_STRIPED, "BUTTON", "Striped", BS_AUTORADIOBUTTON, 194, 34, 40, 16},
    {IDC_RANDOM, "BUTTON", "Random", BS_AUTORADIOBUTTON, 194, 91, 40, 16},
    {IDC_SMOOTH, "BUTTON", "Smooth", BS_AUTORADIOBUTTON, 194, 53, 40, 16},
    {IDC_COURSE, "BUTTON", "Course", BS_AUTORADIOBUTTON, 194, 72, 40, 16},
    {IDC_SHIFTED, "BUTTON", "Shifted", BS_AUTOCHECKBOX | WS_TABSTOP, 194, 110, 38, 13},
};

// Three rows 18 units apart, each label ending at 84, where its field begins. A label stands
// directly before its field, the order by which Windows dialogs pass a label's shortcut key on to
// the field. Control numbers are unique only within one dialog: 104 is the old password here but
// the roughness number in the setup dialog, so a number means nothing without its dialog.
const DialogItemTemplate changePasswordItems[] = {
    {IDC_OLD_LABEL, "STATIC", "&Old Password:", SS_LEFT | WS_GROUP, 4, 3, 80, 14},
    {IDC_OLD_PASSWORD, "EDIT", "", passwordField, 84, 3, 80, 14},
    {IDC_NEW_LABEL, "STATIC", "&New Password:", SS_LEFT | WS_GROUP, 4, 21, 80, 14},
    {IDC_NEW_PASSWORD, "EDIT", "", passwordField, 84, 21, 80, 14},
    {IDC_RETYPE_LABEL, "STATIC", "&Retype New Password:", SS_LEFT | WS_GROUP, 4, 39, 80, 14},
    {IDC_RETYPE_PASSWORD, "EDIT", "", passwordField, 84, 39, 80, 14},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 59, 40, 14},
    {IDC_PASSWORD_HELP, "BUTTON", "&Help", BS_PUSHBUTTON | WS_TABSTOP, 64, 59, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 124, 59, 40, 14},
};

// Two blanks after the first full stop, as the prompt has always read. The
// message is 139 units wide, not 140: its last unit would lie under the
// dialog's right frame, and a line wrapped to fill it lost its last letter.
const DialogItemTemplate getPasswordItems[] = {
    {IDC_STATIC, "STATIC",
     "The screen saver you are using is password protected.  You must type in the screen "
     "saver password to turn off the screen saver.",
     SS_LEFT | WS_GROUP, 31, 3, 139, 40},
    {IDC_PASSWORD_LABEL, "STATIC", "Password:", SS_LEFT | WS_GROUP, 31, 45, 40, 14},
    {IDC_PASSWORD_EDIT, "EDIT", "", passwordField, 71, 45, 80, 14},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 31, 66, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 111, 66, 40, 14},
    {IDC_PROMPT_ICON, "STATIC", "", SS_ICON, 3, 3, 32, 32},
};

// The icon has no size of its own here, unlike the 32 by 32 in the unlock prompt; Windows fits an
// SS_ICON control to its icon. The text starts at 40 to leave room for it.
const DialogItemTemplate invalidPasswordItems[] = {
    {IDC_PROMPT_ICON, "STATIC", "", SS_ICON, 3, 3, 0, 0},
    {IDC_STATIC, "STATIC", "Incorrect password;\n\nCheck your screen saver password and try again.",
     SS_LEFT | WS_GROUP, 40, 3, 130, 40},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 50, 40, 14},
};

// Takes the length from the array's type, so adding or removing an item corrects the template's
// count by itself; changePasswordItems gives 9. A plain pointer does not compile here, which rules
// out a wrong count.
template <std::size_t N> constexpr std::uint16_t CountOf(const DialogItemTemplate (&)[N])
{
    return static_cast<std::uint16_t>(N);
}

} // namespace

// clang-format off
const DialogTemplate ConfigureTemplate = {
    dialogFrame | WS_VISIBLE, 34, 32, 287, 134, "Nimbrel Setup", "Helv", 8,
    configureItems, CountOf(configureItems)};

// The contents must stay within 174 by 79 units: the fields and the Cancel button end at 164
// across, and the buttons end at 73 down. A further row needs a taller dialog.
const DialogTemplate ChangePasswordTemplate = {
    dialogFrame, 8, 16, 174, 79, "Change Password", "MS Sans Serif", 8,
    changePasswordItems, CountOf(changePasswordItems)};

// The message reaches the full width of 170 (31 + 139), so widening it or moving it right means
// widening the dialog too.
const DialogTemplate GetPasswordTemplate = {
    dialogFrame, 250, 175, 170, 96, "<name of screensaver>", "MS Sans Serif", 8,
    getPasswordItems, CountOf(getPasswordItems)};

// Opens at the same place and size as the change-password dialog. Its message ends at 170 of 174
// units.
const DialogTemplate InvalidPasswordTemplate = {
    dialogFrame, 8, 16, 174, 79, "<name of screen saver>", "MS Sans Serif", 8,
    invalidPasswordItems, CountOf(invalidPasswordItems)};
// clang-format on

const HelpTopic PasswordHelpTopic = {
    HELP_CONTEXT_PASSWORD, "Screen Saver Password",
    "The screen-saver password keeps others from using your computer while the screen saver "
    "runs.\n\n"
    "To set a password for the first time, type it in the New Password box, type it again in "
    "the Retype New Password box, and then choose OK.\n\n"
    "To change the password, first type the current one in the Old Password box. The boxes for "
    "the new password become available; type the new password in both, and then choose OK.\n\n"
    "To remove the password, type the current one in the Old Password box, leave both new "
    "password boxes empty, and then choose OK.\n\n"
    "Letter case does not matter: a password typed in capitals or in small letters is the same "
    "password. A password has at most 20 characters.\n\n"
    "The password is asked for only when Password Protected is checked in the setup dialog."};
