// The saver's settings record, the texts of the string table, and their
// reading and writing through control.ini.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct SaverSettingsRecord {
    std::int16_t width;
    std::int16_t height;
    std::int16_t Roughness;
    std::int16_t ImageDuration;
    std::int16_t Duration;
    std::int16_t Speed;
    std::int16_t Effect;
    std::int16_t PWProtected;
    std::int16_t Shifted;
    std::int16_t UpdateFrequency;
};

extern SaverSettingsRecord SaverSettings;

// Holders of the string table's texts; sizes count the terminating zero.
struct LoadedTextsRecord {
    char PWProtectedKey[22];    // 1000
    char IniFile[13];           // 1001
    char SharedSection[22];     // 1002
    char PasswordKey[16];       // 1003
    char MismatchMessage[255];  // 1004
    char ChangeCaption[30];     // 1005
    char WrongOldMessage[255];  // 1006
    char SaverSection[40];      // 1007
    char HelpMemoryMessage[255];// 1008
    char HelpFile[13];          // 1009
};

extern LoadedTextsRecord LoadedTexts;

void LoadStrings();
void ReadSettings();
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
