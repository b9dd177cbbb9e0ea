// The profile files where Windows shapes them: the application data folder,
// a folder named in UTF-16, the writers' lock and the new files of writers
// that died, a read-only file.
#include "platform/kernel/profile.h"

#include "platform/kernel/profile_file.h"
#include "tests/platform/kernel/profile_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST_F(Profile, WithoutNimbrelHomeTheFilesLiveInTheApplicationDataFolder)
{
    const std::string appData = root + "\\AppData\\Roaming";
    fs::create_directories(appData);
    const char* saved = std::getenv("APPDATA");
    const std::string savedAppData = saved ? saved : "";
    unsetenv("NIMBREL_HOME");
    setenv("APPDATA", appData.c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), appData + "\\Nimbrel");
    EXPECT_EQ(WritePrivateProfileString(saverSection, "Speed", "7", "control.ini"), TRUE);
    EXPECT_EQ(GetPrivateProfileInt(saverSection, "Speed", 0, "control.ini"), 7u);
    EXPECT_TRUE(fs::is_regular_file(appData + "\\Nimbrel\\control.ini"));
    setenv("APPDATA", savedAppData.c_str(), 1);
}

// Windows hands the environment to a program in UTF-16; a folder named with
// letters beyond the system's code page is still the one used.
TEST_F(Profile, ANimbrelHomeBeyondTheCodePageIsTheFolderUsed)
{
    const fs::path folder = fs::path(root) / fs::path(u8"Wolk\u00eb \u2601 \u96f2");
    const std::u8string name = folder.u8string();
    const std::string utf8(name.begin(), name.end());
    ASSERT_EQ(_wputenv_s(L"NIMBREL_HOME", folder.wstring().c_str()), 0);
    EXPECT_EQ(WindowsDirectory(), utf8);
    EXPECT_EQ(WritePrivateProfileString(saverSection, "Speed", "7", "control.ini"), TRUE)
        << LastProfileFailure().reason;
    EXPECT_TRUE(fs::is_regular_file(folder / "control.ini"));
    EXPECT_EQ(GetPrivateProfileInt(saverSection, "Speed", 0, "control.ini"), 7u);
    setenv("NIMBREL_HOME", home.c_str(), 1);
}

// Under the writers' lock, only the new files of this file's writers that
// are a minute old go: anything else stays.
TEST_F(Profile, StaleNewFilesOfDeadWritersGoAtTheNextWrite)
{
    using namespace std::chrono_literals;
    WriteIni("[S]\nk=1\n");
    const auto make = [&](const std::string& name, std::chrono::seconds age) {
        std::ofstream(home + "/" + name) << "[S]\nk=";
        fs::last_write_time(home + "/" + name, fs::file_time_type::clock::now() - age);
    };
    make(".control.ini.4242.1", 120s);  // stale: goes
    make(".control.ini.7.31", 3600s);   // stale: goes
    make(".control.ini.4242.2", 5s);    // a writer may still be at it
    make(".control.ini.42x.1", 120s);   // not our pattern
    make(".control.ini.4242.1x", 120s); // not our pattern
    make(".other.ini.4242.1", 120s);    // another file's
    make("control.ini.4242.1", 120s);   // not hidden: not ours
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), TRUE);
    const std::vector<std::string> names = FilesIn(home);
    EXPECT_EQ(
        std::set<std::string>(names.begin(), names.end()),
        (std::set<std::string>{"control.ini", ".control.ini.4242.2", ".control.ini.42x.1",
                               ".control.ini.4242.1x", ".other.ini.4242.1", "control.ini.4242.1"}));
    EXPECT_EQ(IniText(), "[S]\nk=2\n");
}

TEST_F(Profile, AWriterWaitsForTheLockAndGivesUpWithoutLosingTheFile)
{
    const std::string before = "[S]\nk=1\n";
    WriteIni(before);
    ProfileFailure failure;
    int held = LockProfile(home, "control.ini", failure);
    ASSERT_GE(held, 0) << failure.reason;
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), FALSE);
    EXPECT_EQ(LastProfileFailure().reason, "Locked by another program");
    UnlockProfile(held);
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), TRUE);
    EXPECT_EQ(IniText(), "[S]\nk=2\n");
}

TEST_F(Profile, AReadOnlyFileIsReadButNotReplaced)
{
    const std::string before = "[S]\nk=1\n";
    WriteIni(before);
    const std::string path = home + "/control.ini";
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, "control.ini"), 1u);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), FALSE);
    EXPECT_EQ(LastProfileFailure().reason, std::strerror(EACCES));
    EXPECT_EQ(LastProfileFailure().path, path);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(FilesIn(home), std::vector<std::string>{"control.ini"});
}
