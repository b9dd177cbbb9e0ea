// The profile files where Windows shapes them: the application data folder,
// the writers' lock, a read-only file.
#include "platform/kernel/profile.h"

#include "platform/kernel/profile_file.h"
#include "tests/platform/kernel/profile_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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
