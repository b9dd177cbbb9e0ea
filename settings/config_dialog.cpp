/*
 * Runs the setup dialog: it fills the controls from the stored settings, follows the user's
 * scrolling and clicking, and writes the result back on OK. The dialog procedure at the end passes
 * the initialising, command and scroll messages to one helper each. The scroll bars and effect
 * buttons themselves hold the user's choices until StoreSettings copies them into SaverSettings,
 * while the password check box changes the record at once. Initialising has to come first, since
 * it puts into ConfigureDialog the button handles that later commands use.
 */
#include "settings/config_dialog.h"

#include "host/change_password.h"
#include "host/saver_host.h"
#include "palette/palette_animator.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

ConfigureDialogRecord ConfigureDialog{};

namespace {

// The five scroll-bar rows, in the order every pass takes them.
struct ScrollRow {
    // A pointer to member, so that one loop can read a different field of SaverSettings for each
    // row.
    std::int16_t SaverSettingsRecord::*setting;
    std::int16_t bar;
    SettingRange range;
    std::int16_t numberField;
};

constexpr ScrollRow scrollRows[] = {
    {&SaverSettingsRecord::Roughness, IDC_ROUGHNESS_BAR, roughnessRange, IDC_ROUGHNESS_NUMBER},
    {&SaverSettingsRecord::ImageDuration, IDC_IMAGE_DURATION_BAR, imageDurationRange,
     IDC_IMAGE_DURATION_NUMBER},
    {&SaverSettingsRecord::Duration, IDC_PALETTE_DURATION_BAR, durationRange,
     IDC_PALETTE_DURATION_NUMBER},
    {&SaverSettingsRecord::Speed, IDC_SPEED_BAR, speedRange, IDC_SPEED_NUMBER},
    {&SaverSettingsRecord::UpdateFrequency, IDC_UPDATE_FREQUENCY_BAR, updateFrequencyRange,
     IDC_UPDATE_FREQUENCY_NUMBER},
};

// The effect buttons, in the order the dialog sets and reads them.
struct EffectButton {
    std::int16_t button;
    std::int16_t effect;
};

constexpr EffectButton effectButtons[] = {
    {IDC_BUGIFY, BugifyEffect}, {IDC_STRIPED, StripedEffect}, {IDC_SMOOTH, SmoothEffect},
    {IDC_COURSE, CourseEffect}, {IDC_RANDOM, RandomEffect},
};

HWND BarOf(HWND dialog, const ScrollRow& row)
{
    return GetDlgItem(dialog, row.bar);
}

BOOL InitConfigureDialog(HWND dialog)
{
    // The texts come first: the section, the file name and the PWProtected key that the next read
    // needs are among them.
    LoadStrings();
    // The file's values: an override of this run is not the dialog's to keep.
    ReadStoredSettings();
    // UpdateFrequency is not among the values just read, so its row shows what the record holds,
    // which is 30 at first.
    for (const ScrollRow& row : scrollRows) {
        std::int16_t value = SaverSettings.*row.setting;
        // The range goes in before the position, so that the position is set against the row's own
        // limits. FALSE puts off the redraw, which SetScrollPos then does.
        SetScrollRange(BarOf(dialog, row), SB_CTL, row.range.minimum, row.range.maximum, FALSE);
        SetScrollPos(BarOf(dialog, row), SB_CTL, value, TRUE);
        SetDlgItemInt(dialog, row.numberField, static_cast<UINT>(value), FALSE);
    }
    // A stored effect that matches no row leaves all these buttons unchecked; StoreSettings then
    // falls back to RandomEffect unless the user picks one.
    for (const EffectButton& e : effectButtons)
        SendDlgItemMessage(dialog, e.button, BM_SETCHECK, SaverSettings.Effect == e.effect ? 1 : 0,
                           0);
    // The values as read, not reduced to 0 or 1.
    SendDlgItemMessage(dialog, IDC_SHIFTED, BM_SETCHECK, static_cast<WPARAM>(SaverSettings.Shifted),
                       0);
    SendDlgItemMessage(dialog, IDC_PASSWORD_PROTECTED, BM_SETCHECK,
                       static_cast<WPARAM>(SaverSettings.PWProtected), 0);
    ConfigureDialog.setPasswordButton = GetDlgItem(dialog, IDC_SET_PASSWORD);
    EnableWindow(ConfigureDialog.setPasswordButton, SaverSettings.PWProtected != 0);
    ConfigureDialog.okButton = GetDlgItem(dialog, IDOK);
    return TRUE;
}

void RefreshNumberFields(HWND dialog)
{
    for (const ScrollRow& row : scrollRows)
        SetDlgItemInt(dialog, row.numberField,
                      static_cast<UINT>(GetScrollPos(BarOf(dialog, row), SB_CTL)), FALSE);
}

// Works out the new position from the scroll code and keeps it within the bar's own range. The
// bars can share this path because the message says which one moved. With the roughness bar at
// 100, SB_LINEDOWN gives 101, which is cut back to 100; with the speed bar at 0, SB_LINEUP gives
// -1, which becomes 0.
BOOL MoveScrollBar(HWND dialog, WPARAM code, LPARAM lParam)
{
    // In the 16-bit packing of WM_HSCROLL the high word of lParam is the bar's handle and the low
    // word the thumb position.
    HWND bar = HIWORD(static_cast<DWORD>(lParam));
    ConfigureDialog.position = GetScrollPos(bar, SB_CTL);
    GetScrollRange(bar, SB_CTL, &ConfigureDialog.minimum, &ConfigureDialog.maximum);
    std::int16_t& position = ConfigureDialog.position;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        --position;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ++position;
        break;
    case SB_THUMBPOSITION:
        position = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
        break;
    case SB_LEFT:
        position = ConfigureDialog.minimum;
        break;
    case SB_RIGHT:
        position = ConfigureDialog.maximum;
        break;
    // Other codes, such as SB_THUMBTRACK during a drag, leave the position as the bar reported it.
    default:
        break;
    }
    if (position < ConfigureDialog.minimum)
        position = ConfigureDialog.minimum;
    if (position > ConfigureDialog.maximum)
        position = ConfigureDialog.maximum;
    SetScrollPos(bar, SB_CTL, position, TRUE);
    // This has to follow SetScrollPos, because the number fields are filled from the bars and not
    // from the position worked out here.
    RefreshNumberFields(dialog);
    return FALSE;
}

// FALSE, after telling the user, when the settings could not be written.
BOOL StoreSettings(HWND dialog)
{
    SaverSettings.Roughness = GetScrollPos(GetDlgItem(dialog, IDC_ROUGHNESS_BAR), SB_CTL);
    SaverSettings.ImageDuration = GetScrollPos(GetDlgItem(dialog, IDC_IMAGE_DURATION_BAR), SB_CTL);
    SaverSettings.Duration = GetScrollPos(GetDlgItem(dialog, IDC_PALETTE_DURATION_BAR), SB_CTL);
    SaverSettings.Speed = GetScrollPos(GetDlgItem(dialog, IDC_SPEED_BAR), SB_CTL);
    // This value goes into the record but not into the file: WriteAllSettings leaves it out.
    SaverSettings.UpdateFrequency =
        GetScrollPos(GetDlgItem(dialog, IDC_UPDATE_FREQUENCY_BAR), SB_CTL);
    SaverSettings.PWProtected =
        static_cast<std::int16_t>(IsDlgButtonChecked(dialog, IDC_PASSWORD_PROTECTED));
    SaverSettings.Shifted = static_cast<std::int16_t>(IsDlgButtonChecked(dialog, IDC_SHIFTED));
    // Set first, so that the record gets a known effect even when no button is checked.
    SaverSettings.Effect = RandomEffect;
    for (const EffectButton& e : effectButtons)
        if (IsDlgButtonChecked(dialog, e.button))
            SaverSettings.Effect = e.effect;

    if (WriteAllSettings())
        return TRUE;
    char caption[40] = {};
    GetWindowText(dialog, caption, sizeof caption);
    ReportSaveFailure(dialog, caption);
    return FALSE;
}

void TogglePasswordProtected(HWND dialog)
{
    // The automatic check box has toggled itself already; it is set to the
    // value kept here.
    SaverSettings.PWProtected ^= 1;
    CheckDlgButton(dialog, IDC_PASSWORD_PROTECTED, static_cast<UINT>(SaverSettings.PWProtected));
    EnableWindow(ConfigureDialog.setPasswordButton, SaverSettings.PWProtected != 0);
}

void OpenChangePassword(HWND dialog)
{
    // The procedure instance must stay valid while the dialog runs. DialogBox returns when that
    // dialog has closed, so freeing it afterwards is early enough.
    FARPROC procedure = MakeProcInstance(AsFarProc(DLGCHANGEPASSWORD), SaverHost.ModuleInstance);
    if (procedure == nullptr)
        return;
    DialogBox(SaverHost.ModuleInstance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), dialog,
              FromFarProc<DLGPROC>(procedure));
    FreeProcInstance(procedure);
    // With a nonzero lParam, wParam is the handle of the control to focus, so the user comes back
    // to the OK button.
    SendMessage(dialog, WM_NEXTDLGCTL, ConfigureDialog.okButton, 1);
}

BOOL Command(HWND dialog, WPARAM id)
{
    switch (id) {
    case IDOK:
        // A write that fails keeps the dialog open, so nothing seems saved that is not.
        if (StoreSettings(dialog))
            EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_PASSWORD_PROTECTED:
        TogglePasswordProtected(dialog);
        return FALSE;
    case IDC_SET_PASSWORD:
        OpenChangePassword(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

// Returning FALSE for a message leaves it to the system's default dialog handling.
BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return InitConfigureDialog(hDlg);
    case WM_COMMAND:
        return Command(hDlg, wParam);
    case WM_HSCROLL:
        return MoveScrollBar(hDlg, wParam, lParam);
    default:
        return FALSE;
    }
}

BOOL PrepareConfigureDialog(HINSTANCE)
{
    // The template uses only the standard control classes.
    return TRUE;
}
