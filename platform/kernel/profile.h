// Private profile (INI) files. A bare file name lives in the Windows
// directory: $NIMBREL_HOME, else $XDG_CONFIG_HOME/nimbrel, else
// ~/.config/nimbrel.
#pragma once

#include "platform/types.h"

#include <string>

UINT GetPrivateProfileInt(const char* section, const char* key, std::int16_t defaultValue,
                          const char* file);
std::int16_t GetPrivateProfileString(const char* section, const char* key,
                                     const char* defaultValue, char* out, std::int16_t size,
                                     const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// The directory where bare file names are placed, and the full path of one.
std::string WindowsDirectory();
std::string ProfilePath(const char* file);
