// The profile functions where POSIX shapes them: the XDG folders, file
// modes, a file size limit and writers in other processes.
#include "platform/kernel/profile.h"

#include "tests/platform/kernel/profile_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The permission, setuid, setgid and sticky bits without the file type. When stat fails, the
// zeroed struct gives 0, which matches none of the modes expected below.
mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

} // namespace

// The directory is worked out from the environment at each call: NIMBREL_HOME first, then an
// absolute XDG_CONFIG_HOME, then .config under HOME.
TEST_F(Profile, DirectoryFollowsTheEnvironment)
{
    EXPECT_EQ(WindowsDirectory(), home);
    EXPECT_EQ(ProfilePath("control.ini"), home + "/control.ini");
    unsetenv("NIMBREL_HOME");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    setenv("HOME", "/users/me", 1);
    EXPECT_EQ(WindowsDirectory(), "/xdg/nimbrel");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored, as XDG says
    EXPECT_EQ(WindowsDirectory(), "/users/me/.config/nimbrel");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(WindowsDirectory(), "/users/me/.config/nimbrel");
}

TEST_F(Profile, FirstWriteMakesAPrivateDirectoryAndFile)
{
    // Neither folder exists yet, so the mode of a parent made on the way is checked too.
    setenv("NIMBREL_HOME", (home + "/deeper").c_str(), 1);
    EXPECT_EQ(WritePrivateProfileString(saverSection, "Roughness", "50", "control.ini"), TRUE);
    EXPECT_EQ(ModeOf(home), 0700u);
    EXPECT_EQ(ModeOf(home + "/deeper"), 0700u);
    EXPECT_EQ(ModeOf(home + "/deeper/control.ini"), 0600u);
    EXPECT_EQ(temp.ReadFile("deeper/control.ini"), "[Screen Saver.Nimbrel]\nRoughness=50\n");
}

TEST_F(Profile, WriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    const std::string before = "[S]\nk=1\n";
    WriteIni(before);
    // A file size limit makes the new file's write fail after its first bytes.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    // By default SIGXFSZ would end the test; ignored, it lets the write fail with EFBIG. The 8
    // bytes of the old file fit in the limit of 16, the 200 and more of the new one don't.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    BOOL written =
        WritePrivateProfileString("S", "long", std::string(200, 'v').c_str(), "control.ini");
    // Lifted before the checks, whose own output could meet the limit too. Only the soft limit was
    // lowered, so it may be raised again.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(written, FALSE);
    EXPECT_EQ(LastProfileFailure().reason, "File too large");
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(FilesIn(home), std::vector<std::string>{"control.ini"});
}

// Both processes read, change and replace one file; without a lock, one could put back a text that
// lacks the other's newest key. Each write must also succeed, so a lock that is busy for a moment
// has to be waited for.
TEST_F(Profile, TwoWriterProcessesLoseNothing)
{
    constexpr int keysEach = 100;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            bool allWritten = true;
            for (int i = 0; i < keysEach; ++i) {
                std::string key = KeyName(static_cast<char>('A' + w), i);
                allWritten &= WritePrivateProfileString("S", key.c_str(), std::to_string(i).c_str(),
                                                        "control.ini") == TRUE;
            }
            // _exit keeps the child from running the destructors and exit handlers of the test it
            // was forked from.
            _exit(allWritten ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (char prefix : {'A', 'B'})
        for (int i = 0; i < keysEach; ++i) {
            std::string key = KeyName(prefix, i);
            // A lost key would read as the default -1, cut to 65535, which no i below 100 equals.
            EXPECT_EQ(GetPrivateProfileInt("S", key.c_str(), -1, "control.ini"),
                      static_cast<UINT>(i))
                << key;
        }
    EXPECT_EQ(FilesIn(home), std::vector<std::string>{"control.ini"});
}
