/*
 * Keeps the saver's settings in global records and moves them between those records and the ini
 * file. LoadStrings has to run before any read or write here, because the file name, the section
 * and one of the keys come from the string table. ReadStoredSettings fills the record from the
 * file, and ReadSettings then lays the run's overrides on top. The protection flag is also
 * remembered apart from the record, so that a later failed read has something to fall back on.
 */
#include "settings/settings_store.h"

#include "host/saver_host.h"
#include "palette/palette_animator.h"
#include "platform/api.h"
#include "resources/resources.h"

#include <cstddef>
#include <string>

SaverSettingsRecord SaverSettings{};
LoadedTextsRecord LoadedTexts{};
SettingsOverrideRecord SettingsOverride{};
ProtectionFlagRecord ProtectionFlag{};

namespace {

// Taking the array by reference keeps its size, so the limit passed to LoadString is that of the
// holder itself and a longer text is cut to fit.
template <std::size_t Size> void LoadText(UINT id, char (&holder)[Size])
{
    LoadString(SaverHost.ModuleInstance, id, holder, sizeof holder);
}

// The default stands in for a missing key. The result is narrowed to 16 bits and not checked
// against the setting's range.
std::int16_t ReadSetting(const char* key, std::int16_t defaultValue)
{
    return static_cast<std::int16_t>(
        GetPrivateProfileInt(LoadedTexts.SaverSection, key, defaultValue, LoadedTexts.IniFile));
}

} // namespace

void LoadStrings()
{
    LoadText(IDS_PWPROTECTED_KEY, LoadedTexts.PWProtectedKey);
    LoadText(IDS_INI_FILE, LoadedTexts.IniFile);
    LoadText(IDS_SHARED_SECTION, LoadedTexts.SharedSection);
    LoadText(IDS_PASSWORD_KEY, LoadedTexts.PasswordKey);
    LoadText(IDS_MISMATCH, LoadedTexts.MismatchMessage);
    LoadText(IDS_CHANGE_CAPTION, LoadedTexts.ChangeCaption);
    LoadText(IDS_WRONG_OLD, LoadedTexts.WrongOldMessage);
    LoadText(IDS_HELP_FILE, LoadedTexts.HelpFile);
    LoadText(IDS_HELP_MEMORY, LoadedTexts.HelpMemoryMessage);
    LoadText(IDS_SAVER_SECTION, LoadedTexts.SaverSection);
}

void ReadStoredSettings()
{
    SaverSettings.Roughness = ReadSetting("Roughness", 50);
    SaverSettings.ImageDuration = ReadSetting("ImageDuration", 30);
    SaverSettings.Duration = ReadSetting("Duration", 15);
    SaverSettings.Speed = ReadSetting("Speed", 30);
    SaverSettings.Effect = ReadSetting("Effect", RandomEffect);
    SaverSettings.PWProtected = ReadSetting(LoadedTexts.PWProtectedKey, 0);
    // Asked straight after the flag's own read, before Shifted is read. After a failure the
    // earlier remembered value stays. The unsigned cast keeps a flag of -1 as 65535 instead of
    // extending its sign.
    if (LastProfileFailure().error == 0)
        ProtectionFlag.lastRead = static_cast<std::uint16_t>(SaverSettings.PWProtected);
    SaverSettings.Shifted = ReadSetting("Shifted", 1);
}

void ReadSettings()
{
    ReadStoredSettings();
    // An override counts when it is present, even if it is zero: with a stored Speed of 30, a
    // given 0 yields 0, and none given yields 30. PWProtected has no override.
    const SettingsOverrideRecord& given = SettingsOverride;
    SaverSettings.Roughness = given.Roughness.value_or(SaverSettings.Roughness);
    SaverSettings.ImageDuration = given.ImageDuration.value_or(SaverSettings.ImageDuration);
    SaverSettings.Duration = given.Duration.value_or(SaverSettings.Duration);
    SaverSettings.Speed = given.Speed.value_or(SaverSettings.Speed);
    SaverSettings.Effect = given.Effect.value_or(SaverSettings.Effect);
    SaverSettings.Shifted = given.Shifted.value_or(SaverSettings.Shifted);
}

UINT ReadProtectionFlag()
{
    UINT flag = GetPrivateProfileInt(LoadedTexts.SaverSection, LoadedTexts.PWProtectedKey, 0,
                                     LoadedTexts.IniFile);
    // A missing key in a readable file is no failure: it gives the default 0, which is then
    // remembered.
    if (LastProfileFailure().error != 0)
        return ProtectionFlag.lastRead.value_or(1);
    ProtectionFlag.lastRead = flag;
    return flag;
}

BOOL WriteSetting(const char* section, const char* key, std::int16_t value)
{
    char text[40];
    wsprintf(text, "%u", value);
    return WritePrivateProfileString(section, key, text, LoadedTexts.IniFile);
}

BOOL WriteAllSettings()
{
    const SaverSettingsRecord& s = SaverSettings;
    // Keys and values are paired by position, so a new setting must go into the same place in both
    // lists.
    const char* keys[] = {"Roughness", "ImageDuration", "Duration",
                          "Speed",     "Effect",        LoadedTexts.PWProtectedKey,
                          "Shifted"};
    const std::int16_t values[] = {s.Roughness, s.ImageDuration, s.Duration, s.Speed,
                                   s.Effect,    s.PWProtected,   s.Shifted};
    constexpr std::int16_t count = sizeof values / sizeof values[0];
    // Each text has a row of its own that lasts until the function returns, so the entries can
    // refer to it throughout the write.
    char texts[count][40];
    ProfileEntry entries[count];
    for (std::int16_t i = 0; i < count; ++i) {
        wsprintf(texts[i], "%u", values[i]);
        entries[i] = ProfileEntry{keys[i], texts[i]};
    }
    return WritePrivateProfileEntries(LoadedTexts.SaverSection, entries, count,
                                      LoadedTexts.IniFile);
}

void ReportSaveFailure(HWND owner, const char* caption)
{
    // Call this right after the failed write, since it reports whatever failure was recorded last.
    const ProfileFailure& failure = LastProfileFailure();
    std::string text = "The settings could not be saved.\n\n";
    text += failure.path;
    text += ": ";
    text += failure.reason;
    MessageBox(owner, text.c_str(), caption, MB_OK | MB_ICONHAND);
}
