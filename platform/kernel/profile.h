// Private profile (INI) files. A bare file name lives in the Windows
// directory: $NIMBREL_HOME, else $XDG_CONFIG_HOME/nimbrel, else
// ~/.config/nimbrel.
#pragma once

#include "platform/types.h"

#include <string>

// Reads give the default for a missing file, section or key, and also for a
// file that exists but cannot be read; CheckPrivateProfile tells the two apart.
UINT GetPrivateProfileInt(const char* section, const char* key, std::int16_t defaultValue,
                          const char* file);
std::int16_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                     char* out, std::int16_t size, const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// One key of a section and its value; a null value removes the key, a null
// key the section, as with WritePrivateProfileString.
struct ProfileEntry {
    const char* key;
    const char* value;
};

// Writes the entries in their order, with the same result as one
// WritePrivateProfileString for each, but in one replacement of the file: a
// reader sees all of them or none. FALSE, and nothing written, when any fails.
BOOL WritePrivateProfileEntries(const char* section, const ProfileEntry* entries,
                                std::int16_t count, const char* file);

// FALSE when the file exists but cannot be read as a profile file: no read
// permission, an I/O error, no regular file (a directory, FIFO, device or
// socket), or larger than 1 MiB. TRUE when it can be read or does not exist.
BOOL CheckPrivateProfile(const char* file);

// What made the last profile call fail (a write, or a read or check that
// found the file unreadable), for a message to the user; error is 0 when the
// last call did not fail.
struct ProfileFailure {
    int error = 0;      // the errno value
    std::string path;   // the file or directory it concerns
    std::string reason; // the system's reason, as a person reads it
};
const ProfileFailure& LastProfileFailure();

// The directory where bare file names are placed, and the full path of one.
std::string WindowsDirectory();
std::string ProfilePath(const char* file);
