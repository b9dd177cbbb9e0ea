// Profile files under hostile conditions: things in the file's place that are
// no settings file, symbolic links, writers killed or holding the lock.
#include "platform/kernel/failures.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/profile_file.h"

#include "tests/platform/kernel/profile_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Makes sure home exists before each test, so a link, a directory or a raw file can be put in the
// settings file's place without a first write having made the folder.
class ProfileFile : public Profile {
protected:
    void SetUp() override
    {
        Profile::SetUp();
        fs::create_directories(home);
    }

    const std::string path = home + "/control.ini";
};

// The names in a directory but the writers' lock file.
std::set<std::string> NamesIn(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename() != ".control.ini.lock")
            names.insert(entry.path().filename());
    return names;
}

void MakeSocket(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminator; the zeroed address supplies it, since at most size - 1 bytes are
    // written.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor leaves the name that bind made in the directory, which is what the
    // test needs.
    close(fd);
}

// Looks at the entry itself, not at what it links to: a link to /dev/zero is a symlink here, and
// one that links to itself gives no error.
fs::file_type TypeOf(const std::string& path)
{
    return fs::symlink_status(path).type();
}

// Sets access and modification time to now less age, so 120s gives a file last changed two minutes
// ago.
void SetAge(const std::string& path, std::chrono::seconds age)
{
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age.count();
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

// Each case puts one kind of wrong thing in the file's place and runs the check, a read and a
// write over it. The FIFO has no writer and /dev/zero has no end, so an open or a read that waits
// for either would show as a test that hangs.
TEST_F(ProfileFile, WhatIsNoReadableSettingsFileIsRefusedAndNeverBlocks)
{
    struct Case {
        const char* what;
        // A std::function, since the I/O error case captures and so can't be a plain function
        // pointer.
        std::function<void(const std::string&)> make;
        int error;
        std::string reason;
    };
    const auto regular = [](const std::string& at) { std::ofstream(at) << "[S]\nk=1\n"; };
    const Case cases[] = {
        {"directory", [](const std::string& at) { fs::create_directory(at); }, EISDIR,
         "Is a directory"},
        {"FIFO", [](const std::string& at) { mkfifo(at.c_str(), 0600); }, EINVAL,
         "Is a FIFO, not a regular file"},
        {"socket", MakeSocket, EINVAL, "Is a socket, not a regular file"},
        {"device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }, EINVAL,
         "Is a device, not a regular file"},
        {"over 1 MiB",
         [](const std::string& at) {
             std::ofstream(at) << "[S]\nk=1\n";
             // Resizing fills the file with zero bytes up to one byte past the limit; a file of
             // exactly the limit is accepted in a later test.
             fs::resize_file(at, profileSizeLimit + 1);
         },
         EFBIG, "Larger than 1 MiB, too large for a settings file"},
        {"link to itself", [](const std::string& at) { fs::create_symlink("control.ini", at); },
         ELOOP, "Too many levels of symbolic links"},
        {"I/O error",
         [&](const std::string& at) {
             regular(at);
             // The file itself is sound, so the EIO expected of the check, the read and the write
             // below comes from the injected failure, which has to last through all three.
             InjectFailure(Failure::ProfileRead, 0, -1);
         },
         EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        // Clears the object and the lock file of the case before; remove_all deletes a link
        // itself, so /dev/zero is not touched.
        fs::remove_all(home);
        fs::create_directories(home);
        c.make(path);
        const fs::file_type type = TypeOf(path);
        EXPECT_EQ(CheckPrivateProfile("control.ini"), FALSE) << c.what;
        EXPECT_EQ(LastProfileFailure().error, c.error) << c.what;
        EXPECT_EQ(LastProfileFailure().path, path) << c.what;
        EXPECT_EQ(LastProfileFailure().reason, c.reason) << c.what;
        // 5 is the default passed in. Where the file does hold k=1, as in the oversized and I/O
        // error cases, it shows that no part of the content was used.
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, "control.ini"), 5u) << c.what;
        EXPECT_EQ(LastProfileFailure().error, c.error) << c.what;
        EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), FALSE) << c.what;
        EXPECT_EQ(LastProfileFailure().reason, c.reason) << c.what;
        // A write that replaced the entry, a link for instance, with a new regular file would
        // change this type.
        EXPECT_EQ(TypeOf(path), type) << c.what << ": left in its place as it was";
        ClearFailures();
    }
}

TEST_F(ProfileFile, AFileWithoutReadPermissionIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file; the program's test runs this as an ordinary user";
    std::ofstream(path) << "[S]\nk=1\n";
    chmod(path.c_str(), 0);
    EXPECT_EQ(CheckPrivateProfile("control.ini"), FALSE);
    EXPECT_EQ(LastProfileFailure().reason, "Permission denied");
}

TEST_F(ProfileFile, AMissingFileAndOneOfExactlyTheLimitAreRead)
{
    // A file that isn't there counts as no failure: TRUE with error 0.
    EXPECT_EQ(CheckPrivateProfile("control.ini"), TRUE);
    EXPECT_EQ(LastProfileFailure().error, 0);
    std::string text = "[S]\n";
    // 4 bytes of header, limit - 7 line ends and the 3 bytes of k=7 make exactly the limit. With
    // the key in the last bytes, a read cut short would give the default 5.
    text += std::string(profileSizeLimit - text.size() - 3, '\n');
    text += "k=7";
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(profileSizeLimit));
    EXPECT_EQ(CheckPrivateProfile("control.ini"), TRUE);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, "control.ini"), 7u);
    EXPECT_EQ(LastProfileFailure().error, 0);
}

// Dotfile managers keep the file elsewhere: the link stays, its target changes.
TEST_F(ProfileFile, AWriteGoesThroughSymbolicLinksToTheirTarget)
{
    const std::string dotfiles = root + "/dotfiles";
    const std::string target = dotfiles + "/nimbrel.ini";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // where, to what
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", {{path, "../dotfiles/nimbrel.ini"}}, true},
        {"chain of two", {{path, root + "/middle"}, {root + "/middle", target}}, true},
        {"link to a file yet to be made", {{path, target}}, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(home);
        fs::remove_all(dotfiles);
        fs::remove(root + "/middle");
        fs::create_directories(home);
        fs::create_directories(dotfiles);
        if (c.targetExists)
            std::ofstream(target) << "; kept\n[S]\nk=1\n";
        for (const auto& [where, to] : c.links)
            fs::create_symlink(to, where);
        EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), TRUE) << c.what;
        // The second write must find the link still leading to the target that the first one
        // changed or made.
        EXPECT_EQ(WritePrivateProfileString("S", "j", "3", "control.ini"), TRUE) << c.what;
        EXPECT_EQ(fs::read_symlink(path), c.links.front().second) << c.what;
        std::ifstream in(target);
        std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, c.targetExists ? "; kept\n[S]\nk=2\nj=3\n" : "[S]\nk=2\nj=3\n")
            << c.what;
        // This holds for a target that existed before as well, whatever mode the stream gave it.
        EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(NamesIn(dotfiles), std::set<std::string>{"nimbrel.ini"}) << c.what;
        EXPECT_EQ(NamesIn(home), std::set<std::string>{"control.ini"}) << c.what;
    }
}

// Only temporaries of ours by name, owner and age go; anything else stays.
TEST_F(ProfileFile, StaleTemporariesOfKilledWritersGoAtTheNextWrite)
{
    std::ofstream(path) << "[S]\nk=1\n";
    const auto make = [&](const std::string& name, std::chrono::seconds age) {
        std::ofstream(home + "/" + name) << "[S]\nk=";
        SetAge(home + "/" + name, age);
    };
    make(".control.ini.Ab12Cd", 120s);  // stale: goes
    make(".control.ini.zzzzzz", 3600s); // stale: goes
    make(".control.ini.Xy34Zw", 5s);    // a writer may still be at it
    make(".control.ini.Ab12Cd7", 120s); // not our pattern
    make(".other.ini.Ab12Cd", 120s);    // another file's
    make("control.ini.Ab12Cd", 120s);   // not hidden: not ours
    // A directory is kept even when its name and age fit.
    fs::create_directory(home + "/.control.ini.Dd78Ee");
    SetAge(home + "/.control.ini.Dd78Ee", 120s);
    std::set<std::string> kept = {"control.ini",          ".control.ini.Xy34Zw",
                                  ".control.ini.Ab12Cd7", ".other.ini.Ab12Cd",
                                  "control.ini.Ab12Cd",   ".control.ini.Dd78Ee"};
    if (geteuid() == 0) {
        make(".control.ini.Ot4er1", 120s); // another user's
        // Changing the owner leaves the modification time alone, so it is the owner that tells
        // this file from the stale ones.
        ASSERT_EQ(chown((home + "/.control.ini.Ot4er1").c_str(), 65534, 65534), 0);
        kept.insert(".control.ini.Ot4er1");
    }
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), TRUE);
    EXPECT_EQ(NamesIn(home), kept);
}

// The keys written together are all in the file or none are, wherever the
// writer is killed.
TEST_F(ProfileFile, EntriesWrittenTogetherSurviveAKillTogether)
{
    const char* keys[] = {"Roughness", "ImageDuration", "Duration", "Speed",
                          "Effect",    "PWProtected",   "Shifted"};
    std::mt19937 random(13);
    for (int round = 0; round < 40; ++round) {
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Counts up from a number of the round's own, 300000 in round 3, so a mix of two
            // writes shows as keys that differ.
            for (int value = round * 100000;; ++value) {
                std::string text = std::to_string(value);
                ProfileEntry entries[7];
                for (int i = 0; i < 7; ++i)
                    entries[i] = ProfileEntry{keys[i], text.c_str()};
                WritePrivateProfileEntries("S", entries, 7, "control.ini");
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(writer, SIGKILL);
        // Waits until the writer is gone, as kill only sends the signal; a writer still running
        // could replace the file between the reads below.
        waitpid(writer, nullptr, 0);
        const std::string first = ReadString("S", keys[0]);
        for (const char* key : keys)
            ASSERT_EQ(ReadString("S", key), first) << "round " << round << ", " << key;
    }
    // Rounds killed before the first finished write read (default) for each key and pass, so this
    // line demands that some write did finish.
    EXPECT_NE(ReadString("S", keys[0]), "(default)") << "no write ever finished";
}

TEST_F(ProfileFile, ALockHeldElsewhereFailsTheWriteInsteadOfHangingIt)
{
    std::ofstream(path) << "[S]\nk=1\n";
    int holder = open((home + "/.control.ini.lock").c_str(), O_RDWR | O_CREAT, 0600);
    // A flock belongs to the open file, not to the process, so this descriptor shuts out the write
    // below though both are in one process.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), FALSE);
    EXPECT_EQ(LastProfileFailure().reason, "Locked by another program");
    close(holder);
    EXPECT_EQ(ReadString("S", "k"), "1");
    EXPECT_EQ(WritePrivateProfileString("S", "k", "2", "control.ini"), TRUE);
}
