// The profile functions' tests on a temporary home, shared by the tests that
// run everywhere and those of POSIX systems.
#pragma once

#include "platform/kernel/profile.h"

#include "tests/support/kernel_gdi.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// "A0", "B17": a letter for the writer, a number for the key.
inline std::string KeyName(char writer, int number)
{
    std::string key(1, writer);
    key += std::to_string(number);
    return key;
}

inline constexpr const char* saverSection = "Screen Saver.Nimbrel";

class Profile : public KernelGdiTest {
protected:
    void WriteIni(const std::string& text) { temp.WriteFile("control.ini", text); }
    std::string IniText() { return temp.ReadFile("control.ini"); }
    std::string ReadString(const char* section, const char* key)
    {
        char out[256];
        GetPrivateProfileString(section, key, "(default)", out, sizeof out, "control.ini");
        return out;
    }

    TempHome temp;
    const std::string root = temp.Root();
    const std::string home = temp.Home();
};

// Everything in a directory but the lock file: what a failed write may not leave behind.
inline std::vector<std::string> FilesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename() != ".control.ini.lock")
            names.push_back(entry.path().filename().string());
    return names;
}
