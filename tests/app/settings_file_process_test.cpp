// The program on a settings file that exists but cannot be read: the saver,
// hosted mode and the recording refuse at once with one line, the setup shows a box and
// writes nothing, and nothing blocks on what is in the file's place.
#include "tests/support/process.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <pwd.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::set<std::string> NamesIn(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename());
    return names;
}

class SettingsFileProcessTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(home.Home()); }

    // The program as `user_` (empty: us), in `directory` (empty: here).
    ChildProcess Start(std::vector<std::string> arguments, const std::string& directory = "")
    {
        arguments.insert(arguments.begin(), program_);
        return ChildProcess(arguments, {.environment = {{"NIMBREL_DISPLAY", "headless"},
                                                        {"NIMBREL_HOME", home.Home()}},
                                        .directory = directory,
                                        .user = user_});
    }

    // /s and record refuse with the line; /c shows its box until SIGTERM.
    void ExpectRefused(const std::string& reason)
    {
        const std::string line = "cannot read the settings file " + path + ": " + reason + "\n";
        const fs::file_type type = fs::symlink_status(path).type();
        ProcessResult saver = Start({"/s"}, home.Root()).Finish();
        EXPECT_EQ(saver.exitCode, 2) << reason;
        EXPECT_EQ(saver.err, "nimbrel: " + line);
        // Hosted mode refuses the same way, before it looks for its window.
        ProcessResult hosted = Start({"--window-id", "0x7fffff"}).Finish();
        EXPECT_EQ(hosted.exitCode, 2) << reason;
        EXPECT_EQ(hosted.err, "nimbrel: " + line);
        ProcessResult record =
            Start({"record", "--duration", "100", "--out", "x.gif"}, home.Root()).Finish();
        EXPECT_EQ(record.exitCode, 2) << reason;
        EXPECT_EQ(record.err, "nimbrel record: " + line);
        EXPECT_FALSE(fs::exists(home.Root() + "/x.gif"));

        ChildProcess setup = Start({"/c"}, home.Root());
        // The box comes after the line; a slow start (a sanitizer build on a
        // loaded machine) must not take the signal before its handler is set.
        for (int i = 0; i < 200 && setup.Output().find(line) == std::string::npos; ++i)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(setup.Running()) << reason << ": the box waits for its OK";
        setup.Signal(SIGTERM);
        ProcessResult configured = setup.Finish(10s);
        EXPECT_EQ(configured.exitCode, 2) << reason;
        // (A sanitizer build may add its report after the line.)
        EXPECT_EQ(configured.err.rfind("nimbrel: " + line, 0), 0u) << configured.err;
        EXPECT_EQ(fs::symlink_status(path).type(), type) << reason;
        EXPECT_EQ(NamesIn(home.Home()), std::set<std::string>{"control.ini"}) << reason;
    }

    TempHome home;
    const std::string path = home.Home() + "/control.ini";
    std::string user_;
    std::string program_ = NIMBREL_BINARY;
};

} // namespace

TEST_F(SettingsFileProcessTest, WhatIsNoSettingsFileStopsEveryModeWithoutBlocking)
{
    struct Case {
        std::function<void()> make;
        std::string reason;
    };
    const Case cases[] = {
        {[&] { fs::create_directory(path); }, "Is a directory"},
        {[&] { mkfifo(path.c_str(), 0600); }, "Is a FIFO, not a regular file"},
        {[&] { fs::create_symlink("/dev/zero", path); }, "Is a device, not a regular file"},
        {[&] {
             std::ofstream(path) << "[Screen Saver.Nimbrel]\nPWProtected=1\n";
             fs::resize_file(path, 100 << 20);
         },
         "Larger than 1 MiB, too large for a settings file"},
    };
    for (const Case& c : cases) {
        fs::remove_all(home.Home());
        fs::create_directories(home.Home());
        c.make();
        ExpectRefused(c.reason);
    }
}

// Root reads any file, so as root the program runs as the ordinary test
// user: a copy of it that the user can reach, in the test's own folder.
TEST_F(SettingsFileProcessTest, AFileWithoutReadPermissionStopsEveryMode)
{
    const char* testUser = std::getenv("NIMBREL_TEST_USER");
    user_ = geteuid() == 0 && testUser != nullptr ? testUser : "";
    if (geteuid() == 0 && user_.empty())
        GTEST_SKIP() << "root reads any file, and NIMBREL_TEST_USER names no other user";
    std::ofstream(path) << "[Screen Saver.Nimbrel]\nPWProtected=1\n";
    chmod(path.c_str(), 0);
    if (!user_.empty()) {
        program_ = CopyForOtherUsers(home.Root());
        const passwd* account = getpwnam(user_.c_str());
        ASSERT_NE(account, nullptr) << user_;
        for (const std::string& owned : {home.Root(), home.Home(), path})
            ASSERT_EQ(chown(owned.c_str(), account->pw_uid, account->pw_gid), 0) << owned;
    }
    ExpectRefused("Permission denied");
}
