/*
 * Checks how the saver's settings travel between control.ini in a temporary home and the settings
 * record in memory. A typical test writes the file's text, calls ReadSettings and compares the
 * record through Stored, or changes the record, calls WriteAllSettings and compares the file byte
 * for byte. The fixture resets the shared records and loads the strings before each test, since
 * the section and key names come from LoadedTexts. Failed writes and values overridden for one run
 * are covered as well.
 */
#include "settings/settings_store.h"

#include "host/saver_host.h"
#include "platform/api.h"
#include "platform/kernel/failures.h"
#include "resources/resources.h"
#include "tests/support/kernel_gdi.h"
#include "tests/support/saver_records.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The fields stand in the order in which the settings are written to the file; Stored and the
// literals below fill them by position, so a change of order must be made in all of them.
struct Values {
    std::int16_t Roughness, ImageDuration, Duration, Speed, Effect, PWProtected, Shifted;
    bool operator==(const Values&) const = default;
};

Values Stored()
{
    const SaverSettingsRecord& s = SaverSettings;
    return {s.Roughness, s.ImageDuration, s.Duration, s.Speed, s.Effect, s.PWProtected, s.Shifted};
}

// GoogleTest finds this by its name and argument type and prints the seven numbers when a
// comparison fails, instead of raw bytes.
void PrintTo(const Values& v, std::ostream* out)
{
    *out << v.Roughness << ", " << v.ImageDuration << ", " << v.Duration << ", " << v.Speed << ", "
         << v.Effect << ", " << v.PWProtected << ", " << v.Shifted;
}

// Roughness 50, ImageDuration 30, Duration 15, Speed 30, Effect 4, PWProtected off, Shifted on.
constexpr Values defaults{50, 30, 15, 30, 4, 0, 1};

class SettingsStore : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        ResetSaverRecords();
        // The handle is set before LoadStrings so that the texts can be found in the registered
        // module.
        SaverHost.ModuleInstance = RegisterModule(SaverModuleResources);
        LoadStrings();
    }
    void WriteIni(const std::string& text) { temp.WriteFile("control.ini", text); }
    std::string IniText() { return temp.ReadFile("control.ini"); }
    TempHome temp;
};

} // namespace

TEST_F(SettingsStore, LoadStringsFillsEveryHolder)
{
    EXPECT_STREQ(LoadedTexts.PWProtectedKey, "PWProtected");
    EXPECT_STREQ(LoadedTexts.IniFile, "control.ini");
    EXPECT_STREQ(LoadedTexts.SharedSection, "ScreenSaver");
    EXPECT_STREQ(LoadedTexts.PasswordKey, "Password");
    EXPECT_STREQ(LoadedTexts.ChangeCaption, "Change Password");
    EXPECT_STREQ(LoadedTexts.SaverSection, "Screen Saver.Nimbrel");
    EXPECT_STREQ(LoadedTexts.HelpFile, "control.hlp");
    // For the long messages only the opening is compared, enough to show that each holder got its
    // own text.
    EXPECT_EQ(std::string(LoadedTexts.MismatchMessage).substr(0, 15), "The values for ");
    EXPECT_EQ(std::string(LoadedTexts.WrongOldMessage).substr(0, 13), "The value for");
    EXPECT_EQ(std::string(LoadedTexts.HelpMemoryMessage).substr(0, 15), "Not enough memo");
}

TEST_F(SettingsStore, MissingFileOrSectionGivesTheDefaults)
{
    ReadSettings();
    EXPECT_EQ(Stored(), defaults);
    WriteIni("[Other]\nRoughness=1\n");
    // A value that is no default, so the second read must put 50 back rather than leave the record
    // as it was.
    SaverSettings.Roughness = 99;
    ReadSettings();
    EXPECT_EQ(Stored(), defaults);
}

TEST_F(SettingsStore, ValuesAreUsedAsReadWhateverTheirCase)
{
    WriteIni("[screen saver.NIMBREL]\n"
             "roughness=250\n"
             "IMAGEDURATION=0\n"
             "Effect=7\n"
             "pwprotected=1\n"
             "Speed=65535\n");
    SaverSettings.width = 640;
    SaverSettings.height = 480;
    ReadSettings();
    // Nothing is clamped: 250, 0 and 7 arrive as written. 65535 does not fit a signed 16-bit field
    // and becomes -1, and the absent Duration and Shifted take their defaults 15 and 1.
    EXPECT_EQ(Stored(), (Values{250, 0, 15, -1, 7, 1, 1}));
    // The size is not among the stored settings, so a read leaves it alone.
    EXPECT_EQ(SaverSettings.width, 640);
    EXPECT_EQ(SaverSettings.height, 480);
    EXPECT_EQ(SaverSettings.UpdateFrequency, 30);
}

TEST_F(SettingsStore, EachSettingIsWrittenAsItsUnsignedDecimalText)
{
    ReadSettings();
    SaverSettings.Roughness = 0;
    SaverSettings.Duration = 600;
    SaverSettings.Speed = -1;
    EXPECT_EQ(WriteAllSettings(), TRUE);
    // Speed -1 is written as its 16-bit pattern without a sign, 65535, and the read below turns
    // that back into -1.
    EXPECT_EQ(IniText(), "[Screen Saver.Nimbrel]\nRoughness=0\nImageDuration=30\nDuration=600\n"
                         "Speed=65535\nEffect=4\nPWProtected=0\nShifted=1\n");
    ReadSettings();
    EXPECT_EQ(SaverSettings.Speed, -1);
    // One setting alone, as the web page writes them.
    EXPECT_EQ(WriteSetting(LoadedTexts.SaverSection, "Effect", -2), TRUE);
    EXPECT_EQ(GetPrivateProfileInt(LoadedTexts.SaverSection, "Effect", 0, "control.ini"), 65534u);
    // A key holding an equals sign is refused: the line a=b=1 would read back as key a with the
    // value b=1.
    EXPECT_EQ(WriteSetting(LoadedTexts.SaverSection, "a=b", 1), FALSE);
}

// A write replaces its keys' lines where they stand (whatever their case and
// blanks), adds the keys that are missing at the end of their section, and
// keeps every other byte, line ends included.
TEST_F(SettingsStore, WritesChangeOnlyTheirOwnLinesOfAnExistingFile)
{
    // Holds the awkward cases together: a comment, a section and keys in another case, blanks
    // around an equals sign, a line that is no setting, and a last line without a line end.
    const std::string before = "; mine\r\n[ScreenSaver]\r\nPassword=x\r\n"
                               "[screen saver.nimbrel]\r\nspeed = 7\r\njunk\r\nPWPROTECTED=1\r\n"
                               "[Other]\r\nRoughness=3";
    // Read while there is no file yet, so the record holds the defaults, not the 7 and 1 of the
    // text above.
    ReadSettings();
    SaverSettings.Effect = 2;

    WriteIni(before);
    EXPECT_EQ(WriteSetting(LoadedTexts.SaverSection, "Effect", 2), TRUE);
    // Effect was missing, so it is added after the last line of its section, before [Other], with
    // the file's own CR LF.
    EXPECT_EQ(IniText(), "; mine\r\n[ScreenSaver]\r\nPassword=x\r\n"
                         "[screen saver.nimbrel]\r\nspeed = 7\r\njunk\r\nPWPROTECTED=1\r\n"
                         "Effect=2\r\n"
                         "[Other]\r\nRoughness=3");

    WriteIni(before);
    EXPECT_EQ(WriteAllSettings(), TRUE);
    // Speed and PWProtected are replaced in place, in the writer's spelling and without blanks;
    // the five missing keys follow in writing order. Roughness=3 stays, as it belongs to [Other].
    EXPECT_EQ(IniText(), "; mine\r\n[ScreenSaver]\r\nPassword=x\r\n"
                         "[screen saver.nimbrel]\r\nSpeed=30\r\njunk\r\nPWProtected=0\r\n"
                         "Roughness=50\r\nImageDuration=30\r\nDuration=15\r\nEffect=2\r\n"
                         "Shifted=1\r\n"
                         "[Other]\r\nRoughness=3");
}

TEST_F(SettingsStore, AWriteThatFailsChangesNothingAndSaysWhy)
{
    const std::string before = "[Screen Saver.Nimbrel]\nRoughness=9\n";
    WriteIni(before);
    ReadSettings();
    SaverSettings.Roughness = 70;
    InjectFailure(Failure::ProfileWrite);
    EXPECT_EQ(WriteAllSettings(), FALSE);
    // The old text is whole, not cut short or half replaced.
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(LastProfileFailure().path, temp.Home() + "/control.ini");
    EXPECT_EQ(LastProfileFailure().reason, "No space left on device");
}

TEST_F(SettingsStore, FirstConfirmationWritesTheDefaultsInOrderAndReadsThemBack)
{
    ReadSettings();
    EXPECT_EQ(WriteAllSettings(), TRUE);
    EXPECT_EQ(IniText(), "[Screen Saver.Nimbrel]\n"
                         "Roughness=50\n"
                         "ImageDuration=30\n"
                         "Duration=15\n"
                         "Speed=30\n"
                         "Effect=4\n"
                         "PWProtected=0\n"
                         "Shifted=1\n");
    SaverSettings.Roughness = 100;
    SaverSettings.Shifted = 0;
    EXPECT_EQ(WriteAllSettings(), TRUE);
    // Both fields get a value that was not written, so the 100 and 0 expected below can only come
    // from the file.
    SaverSettings.Roughness = SaverSettings.Shifted = 7;
    ReadSettings();
    EXPECT_EQ(Stored(), (Values{100, 30, 15, 30, 4, 0, 0}));
}

TEST_F(SettingsStore, TheRunsOverrideTakesThePlaceOfTheValuesItGivesOnly)
{
    const std::string file = "[Screen Saver.Nimbrel]\nRoughness=20\nSpeed=90\nPWProtected=1\n";
    WriteIni(file);
    SettingsOverride.Roughness = 100;
    SettingsOverride.Duration = 600;
    // Zero counts as a given value: Effect and Shifted become 0 instead of their defaults 4 and 1.
    SettingsOverride.Effect = 0;
    SettingsOverride.Shifted = 0;
    ReadSettings();
    // Roughness 100 wins over the file's 20, Speed 90 and PWProtected 1 come from the file, and
    // ImageDuration, given by neither, is the default 30.
    EXPECT_EQ(Stored(), (Values{100, 30, 600, 90, 0, 1, 0}));
    ReadStoredSettings();
    // ReadStoredSettings passes over the override although it is still set: Roughness is 20 again,
    // and Duration, Effect and Shifted fall back to their defaults.
    EXPECT_EQ(Stored(), (Values{20, 30, 15, 90, 4, 1, 1}));
    EXPECT_EQ(IniText(), file);
}
