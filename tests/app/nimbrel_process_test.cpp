/*
 * Starts the program as a child process and judges it from outside: by exit codes, output, the
 * lock file and the files it writes. Tests that signal a child first wait until it catches that
 * signal, and those that need a running saver also wait for its lock. The exit code tells the
 * modes apart: a saver closed by a signal ends with 0, a setup dialog with 1, a refused start with
 * 2. The recording tests compare file bytes and decoded GIF frames instead of looking at a
 * display.
 */
#include "tests/support/process.h"
#include "tests/support/temp_home.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// True once a running copy holds the single-instance lock.
bool LockHeld(const std::string& home)
{
    // There is no O_CREAT: a probe must not make the file, and a file that is not there yet means
    // that no saver has locked it.
    int fd = open((home + "/nimbrel.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the attempt return at once instead of waiting for the holder; a failed attempt
    // is read as "held".
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    // Closing also drops the lock that the probe itself got if the file was free.
    close(fd);
    return held;
}

bool WaitForLock(const std::string& home)
{
    // 1000 rounds of 5 ms give the program at least five seconds; one more probe after the loop
    // decides the result.
    for (int i = 0; i < 1000 && !LockHeld(home); ++i)
        std::this_thread::sleep_for(5ms);
    return LockHeld(home);
}

// True once the program catches `signal` (its handler is in place only once
// the display has started, which a loaded machine may take a while over);
// false after five seconds.
bool WaitForHandler(const ChildProcess& process, int signal)
{
    for (int i = 0; i < 1000; ++i) {
        // Opened anew in each round, because a stream already read to its end would not show the
        // later state of the process.
        std::ifstream in("/proc/" + std::to_string(process.Pid()) + "/status");
        for (std::string line; std::getline(in, line);) {
            // SigCgt is a hexadecimal mask in which signal n has bit n - 1. For SIGTERM, which is
            // 15, the mask is shifted right by 14 and its lowest bit tested, so a mask of 0x4000
            // counts as caught.
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0)
                return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// A file that cannot be opened gives an empty string, so a caller that compares two files must
// first check that one is not empty.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frames of a GIF as their colour-index rasters.
std::vector<std::vector<GifByteType>> GifFrames(const std::string& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    std::vector<std::vector<GifByteType>> frames;
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK)
        return frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // A raster has one byte a pixel. The cast comes first so that the product is formed in
        // std::size_t and not in int.
        std::size_t size = static_cast<std::size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
        // The pixels are copied, since DGifCloseFile frees the rasters along with the rest of
        // `gif`.
        frames.emplace_back(image.RasterBits, image.RasterBits + size);
    }
    DGifCloseFile(gif, &error);
    return frames;
}

std::size_t DistinctValues(const std::vector<GifByteType>& frame)
{
    return std::set<GifByteType>(frame.begin(), frame.end()).size();
}

} // namespace

class NimbrelProcessTest : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(NimbrelProcessTest, VersionAndHelp)
{
    ProcessResult version = RunNimbrelProcess({"--version"}, home.Home());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("NIM"), std::string::npos);
    EXPECT_NE(version.out.find("SCRNSAVE : Zv Nimbrel"), std::string::npos);
    EXPECT_NE(version.out.find(NIMBREL_VERSION), std::string::npos);
    ProcessResult help = RunNimbrelProcess({"--help"}, home.Home());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: nimbrel"), std::string::npos);
    EXPECT_NE(help.out.find("-p ID"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("/P"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("in every mode"), std::string::npos) << "the dialog keeps the file's";
}

// An unknown long option is a mistake, said with the usage; an unknown word
// after one dash or a slash opens the dialog, as the saver's rule has it.
TEST_F(NimbrelProcessTest, AnUnknownLongOptionIsAnErrorWithTheUsage)
{
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"/s", "--fullscreen=1"}}) {
        ProcessResult result = RunNimbrelProcess(arguments, home.Home());
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        // rfind from position 0 asks whether the text starts with the message; the option is named
        // as it was typed, "=1" included.
        EXPECT_EQ(result.err.rfind("nimbrel: unknown option " + arguments.back() + "\n", 0), 0u)
            << result.err;
        EXPECT_NE(result.err.find("usage: nimbrel"), std::string::npos);
    }
    for (const char* word : {"-bogus", "/bogus"}) {
        ChildProcess setup = StartNimbrel({word}, home.Home());
        // Until its handler is in place the signal would kill the child by default, and there
        // would be no exit code of its own to check.
        ASSERT_TRUE(WaitForHandler(setup, SIGTERM)) << word;
        setup.Signal(SIGTERM);
        EXPECT_EQ(setup.Finish(10s).exitCode, 1) << word;
    }
}

TEST_F(NimbrelProcessTest, SignalsCloseTheSaverTheNormalWay)
{
    for (int signal : {SIGTERM, SIGINT}) {
        ChildProcess saver = StartNimbrel({"/s"}, home.Home());
        ASSERT_TRUE(WaitForLock(home.Home()));
        ASSERT_TRUE(WaitForHandler(saver, signal));
        std::this_thread::sleep_for(100ms); // let it draw
        EXPECT_TRUE(saver.Running());
        saver.Signal(signal);
        ProcessResult result = saver.Finish(10s);
        EXPECT_EQ(result.exitCode, 0) << signal << result.err;
        EXPECT_FALSE(LockHeld(home.Home()));
    }
}

// An open setup dialog keeps no saver from starting; a running saver keeps a
// second one from starting, which says so and fails, and leaves the dialog free.
TEST_F(NimbrelProcessTest, OnlyARunningSaverKeepsASecondOneFromStarting)
{
    // This dialog opens before any saver and is still open when the first one starts, which covers
    // the order opposite to that of `setup` below.
    ChildProcess earlySetup = StartNimbrel({"/c"}, home.Home());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(earlySetup.Running());
    ChildProcess first = StartNimbrel({"/s"}, home.Home());
    ASSERT_TRUE(WaitForLock(home.Home()));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(first.Running());

    ProcessResult second = RunNimbrelProcess({"/S"}, home.Home());
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.err, "nimbrel: another saver is running (it holds " + home.Home() +
                              "/nimbrel.lock); this one does not start\n");
    EXPECT_TRUE(first.Running());

    ChildProcess setup = StartNimbrel({"/c"}, home.Home());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(setup.Running());
    for (ChildProcess* dialog : {&setup, &earlySetup}) {
        ASSERT_TRUE(WaitForHandler(*dialog, SIGTERM));
        dialog->Signal(SIGTERM);
        EXPECT_EQ(dialog->Finish(10s).exitCode, 1);
    }
    ASSERT_TRUE(WaitForHandler(first, SIGTERM));
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Finish(10s).exitCode, 0);
}

TEST_F(NimbrelProcessTest, ArgumentsAreJoinedBeforeTheSwitchRule)
{
    // Both give the text " /s" or "/s x", which is no saver switch.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{" /s"}, std::vector<std::string>{"/s", "x"}}) {
        ChildProcess setup = StartNimbrel(arguments, home.Home());
        ASSERT_TRUE(WaitForHandler(setup, SIGTERM)) << arguments[0];
        setup.Signal(SIGTERM);
        // Exit code 1 shows that the dialog opened; a saver would end with 0 on the same signal.
        EXPECT_EQ(setup.Finish(10s).exitCode, 1) << arguments[0];
    }
}

TEST_F(NimbrelProcessTest, RecordWritesTheSameBytesForTheSameArgumentsAndSettings)
{
    home.WriteFile("control.ini", "[Screen Saver.Nimbrel]\nImageDuration=2\n");
    const std::string dir = home.Root();
    auto record = [&](const std::string& name, const std::string& startTick) {
        return RunNimbrelProcess({"record", "--size", "320x240", "--duration", "4000",
                                  "--start-tick", startTick, "--out", name + ".gif", "--snapshot",
                                  "2500:" + name + ".png"},
                                 home.Home(), dir);
    };
    ProcessResult a = record("a", "0x1234");
    // 4660 is 0x1234 in decimal, so a and b ask for the same start tick in two spellings, while c
    // is one tick later.
    ProcessResult b = record("b", "4660");
    ProcessResult c = record("c", "4661");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_NE(a.err.find("record: 4000/4000 ms"), std::string::npos);
    std::string gif = Contents(dir + "/a.gif");
    // Two missing files would both read as empty and compare equal, so that is ruled out first.
    ASSERT_FALSE(gif.empty());
    EXPECT_EQ(gif, Contents(dir + "/b.gif"));
    EXPECT_EQ(Contents(dir + "/a.png"), Contents(dir + "/b.png"));
    EXPECT_NE(gif, Contents(dir + "/c.gif")); // another seed, another picture
    // Outputs get the usual mode, not the private one of their temporary files.
    mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old one is put back at once. With a mask of
    // 022 the mode expected below is 0666 & ~022 = 0644.
    umask(mask);
    struct stat written {};
    ASSERT_EQ(stat((dir + "/a.gif").c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask);
}

TEST_F(NimbrelProcessTest, RecordedAnimationShowsTheCloudGrow)
{
    const std::string dir = home.Root();
    ProcessResult result = RunNimbrelProcess(
        {"record", "--size", "640x480", "--duration", "3000", "--out", "grow.gif"}, home.Home(),
        dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::vector<GifByteType>> frames = GifFrames(dir + "/grow.gif");
    // An assertion that stops the test, because the frames are indexed below. At 10 a second frame
    // i stands at i * 100 ms, so frames[21] is the picture at 2100 ms.
    ASSERT_EQ(frames.size(), 30u); // 10 frames a second
    // First the seeded grid alone, then part of the cloud, then all of it.
    EXPECT_LE(DistinctValues(frames[10]), 3u);
    // Index 640 * 240 + 320 is the pixel in the middle of the picture, whose value in frame 10 is
    // taken as that of an area not computed yet. Counting the same value in frame 21 tells how
    // much is still to come: more than a tenth of the 307200 pixels, that is over 30720.
    std::size_t uncomputedAt2100 = static_cast<std::size_t>(
        std::count(frames[21].begin(), frames[21].end(), frames[10][640 * 240 + 320]));
    EXPECT_GT(uncomputedAt2100, 640u * 480 / 10);
    EXPECT_GT(DistinctValues(frames[29]), 150u);
}

TEST_F(NimbrelProcessTest, RecordWithoutOutputsSaysThatItWritesNothing)
{
    ProcessResult result =
        RunNimbrelProcess({"record", "--duration", "1000"}, home.Home(), home.Root());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("nothing is written"), std::string::npos) << result.err;
    // The same run with an output must not give the notice, so the notice depends on the missing
    // outputs and not on "record" itself.
    ProcessResult withOutput = RunNimbrelProcess({"record", "--duration", "1000", "--out", "a.gif"},
                                                 home.Home(), home.Root());
    EXPECT_EQ(withOutput.exitCode, 0);
    EXPECT_EQ(withOutput.err.find("nothing is written"), std::string::npos) << withOutput.err;
}

TEST_F(NimbrelProcessTest, RecordRefusesBadOptionsAndUnwritableOutputs)
{
    const std::string dir = home.Root();
    // The last two rows are well formed word by word: one wants a snapshot at 2000 ms from a
    // recording of 1000 ms, the other has one output that can be written and one that cannot, and
    // must leave neither.
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "0x10"},
        {"--size", "16385x100"},
        {"--size", "100x16385"},
        {"--size", "640"},
        {"--size", "-640x480"},
        {"--fps", "0"},
        {"--fps", "101"},
        {"--duration", "abc"},
        {"--duration", "0"},
        {"--start-tick", "0x"},
        {"--start-tick", "0x100000000"},
        {"--bogus", "1"},
        {"--out"},
        {"--out", "/nonexistent-dir/x.gif"},
        {"--snapshot", "500:"},
        {"--snapshot", "x.png"},
        {"--duration", "1000", "--snapshot", "2000:x.png"},
        {"--out", "kept.gif", "--snapshot", "100:/nonexistent-dir/x.png"},
    };
    for (std::vector<std::string> arguments : cases) {
        std::string shown = arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : "");
        arguments.insert(arguments.begin(), "record");
        ProcessResult result = RunNimbrelProcess(arguments, home.Home(), dir);
        EXPECT_EQ(result.exitCode, 2) << shown;
        EXPECT_NE(result.err.find("nimbrel record: "), std::string::npos) << shown;
    }
    // Nothing was left behind, not even the output that could be written.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// The settings switches are the file's values for one run, before or after
// "record" alike, and leave the file as it is.
TEST_F(NimbrelProcessTest, SettingsSwitchesStandInForTheFileForOneRun)
{
    const std::string dir = home.Root();
    // Puts `before` ahead of "record" and `after` behind it, so that switches are tried in both
    // places, and returns the bytes of the snapshot taken at 3000 ms, the very end of the
    // recording.
    auto snapshot = [&](const std::string& name, const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
        std::vector<std::string> arguments = before;
        for (const char* argument : {"record", "--size", "160x120", "--duration", "3000"})
            arguments.push_back(argument);
        arguments.push_back("--snapshot");
        arguments.push_back("3000:" + name + ".png");
        arguments.insert(arguments.end(), after.begin(), after.end());
        ProcessResult result = RunNimbrelProcess(arguments, home.Home(), dir);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Contents(dir + "/" + name + ".png");
    };
    home.WriteFile("control.ini", "[Screen Saver.Nimbrel]\nRoughness=10\nImageDuration=1\n"
                                  "Duration=1\nSpeed=5\nEffect=0\nShifted=0\n");
    std::string fromFile = snapshot("file", {}, {});
    // From here on the file is empty, so the values can come only from the switches.
    home.WriteFile("control.ini", "");
    std::string fromSwitches =
        snapshot("switches", {"--roughness", "10", "--image-duration=1", "--effect", "bugify"},
                 {"--palette-duration", "1", "--speed", "5", "--no-shifted"});
    std::string defaults = snapshot("defaults", {}, {});
    ASSERT_FALSE(fromFile.empty());
    EXPECT_EQ(fromSwitches, fromFile);
    // Without this, the equality above would also hold if the settings changed nothing in the
    // picture.
    EXPECT_NE(defaults, fromFile);
    EXPECT_EQ(home.ReadFile("control.ini"), "");

    ProcessResult refused = RunNimbrelProcess({"/s", "--speed", "201"}, home.Home());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "nimbrel: --speed takes a whole number 0..200, not \"201\"\n");
}
