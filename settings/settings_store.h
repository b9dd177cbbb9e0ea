// The saver's settings record, the texts of the string table, and their
// reading and writing through control.ini.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>

// Every field starts at zero but the dialog's update frequency.
struct SaverSettingsRecord {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t Roughness = 0;
    std::int16_t ImageDuration = 0;
    std::int16_t Duration = 0;
    std::int16_t Speed = 0;
    std::int16_t Effect = 0;
    std::int16_t PWProtected = 0;
    std::int16_t Shifted = 0;
    std::int16_t UpdateFrequency = 30;
};

extern SaverSettingsRecord SaverSettings;

// Values given on the command line for one run. They take the place of the
// file's values when the saver reads its settings; nothing writes them.
struct SettingsOverrideRecord {
    std::optional<std::int16_t> Roughness;
    std::optional<std::int16_t> ImageDuration;
    std::optional<std::int16_t> Duration;
    std::optional<std::int16_t> Speed;
    std::optional<std::int16_t> Effect;
    std::optional<std::int16_t> Shifted;
};

extern SettingsOverrideRecord SettingsOverride;

// The protection flag as last read from the file with success, by the
// settings or by a close attempt: what a close attempt goes by when the file
// cannot be read. Nothing before the first read that succeeds.
struct ProtectionFlagRecord {
    std::optional<UINT> lastRead;
};

extern ProtectionFlagRecord ProtectionFlag;

// The values the setup dialog lets the user choose.
struct SettingRange {
    std::int16_t minimum;
    std::int16_t maximum;
};

constexpr SettingRange roughnessRange{1, 100};
constexpr SettingRange imageDurationRange{1, 600};
constexpr SettingRange durationRange{1, 600};
constexpr SettingRange speedRange{0, 200};
constexpr SettingRange updateFrequencyRange{1, 1000};

// Holders of the string table's texts; sizes count the terminating zero.
struct LoadedTextsRecord {
    char PWProtectedKey[22];     // 1000
    char IniFile[13];            // 1001
    char SharedSection[22];      // 1002
    char PasswordKey[16];        // 1003
    char MismatchMessage[255];   // 1004
    char ChangeCaption[30];      // 1005
    char WrongOldMessage[255];   // 1006
    char SaverSection[40];       // 1007
    char HelpMemoryMessage[255]; // 1008
    char HelpFile[13];           // 1009
};

extern LoadedTextsRecord LoadedTexts;

void LoadStrings();
// The settings of the file, with this run's override in place of them.
void ReadSettings();
// The settings of the file alone: what the setup dialog shows and writes.
void ReadStoredSettings();
// The protection flag read afresh from the file; when the file cannot be
// read, the last value read, else 1 (a lock is kept shut).
UINT ReadProtectionFlag();
// Writes one setting as the decimal text of its unsigned 16-bit value.
// FALSE when the write fails.
BOOL WriteSetting(const char* section, const char* key, std::int16_t value);

// Writes the seven stored fields of the record, each as the decimal text of
// its unsigned 16-bit value, in the order Roughness, ImageDuration, Duration,
// Speed, Effect, PWProtected, Shifted, in one replacement of the file: all of
// them or, when the write fails, none. FALSE when it fails.
BOOL WriteAllSettings();

// Tells the user, in a message box over `owner`, that the last write of the
// settings failed: the file's path and the system's reason.
void ReportSaveFailure(HWND owner, const char* caption);
