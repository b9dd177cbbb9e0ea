// `nimbrel record` as a user runs it: the video formats, and outputs that
// never clobber what they should not.
#include "tests/support/process.h"
#include "tests/support/temp_home.h"
#include "tests/support/video_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace std::chrono_literals;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so two equal
// results mean little until one is known not to be empty. On a FIFO it waits for a writer and
// reads until the writing end is closed.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted, because a directory is walked in no set order and the tests compare with a fixed list.
std::vector<std::string> Names(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename() != "home") // the test's NIMBREL_HOME
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// lstat does not follow links, so a link to a device counts as no device; a missing path gives
// false too.
bool IsCharacterDevice(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

} // namespace

// Runs the program in the temporary folder `dir`, so that bare names such as `a.gif` in the
// options land where PathOf and Names look. `home` must be declared before `dir`, which is
// initialised from it.
class RecordOutputsTest : public ::testing::Test {
protected:
    ProcessResult Record(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"record", "--size", "64x48", "--duration", "1000"});
        return RunNimbrelProcess(arguments, home.Home(), dir);
    }
    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    TempHome home;
    std::string dir = home.Root();
};

TEST_F(RecordOutputsTest, VideosReadBackAndTheSameArgumentsGiveTheSameBytes)
{
    if (!HaveVideoTools())
        GTEST_SKIP() << "ffprobe and ffmpeg (package ffmpeg) are needed to read videos back";
    const std::pair<const char*, const char*> formats[] = {{"mp4", "h264"}, {"webm", "vp9"}};
    for (const auto& [extension, codec] : formats) {
        // The two runs differ in the output's name alone, so their files must match byte for byte.
        auto record = [&](const std::string& name) {
            return RunNimbrelProcess({"record", "--size", "161x121", "--duration", "2000", "--fps",
                                      "15", "--out", name + "." + extension},
                                     home.Home(), dir);
        };
        ProcessResult first = record("a");
        ProcessResult second = record("b");
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_EQ(second.exitCode, 0) << second.err;
        std::string a = PathOf(std::string("a.") + extension);
        std::string bytes = Contents(a);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, Contents(PathOf(std::string("b.") + extension))) << extension;
        std::map<std::string, std::string> facts = ProbeVideo(a);
        EXPECT_EQ(facts["codec_name"], codec);
        EXPECT_EQ(facts["pix_fmt"], "yuv420p");
        EXPECT_EQ(facts["width"], "162"); // odd sides padded
        EXPECT_EQ(facts["height"], "122");
        // 2000 ms at 15 frames a second: 2 x 15 = 30 frames.
        EXPECT_EQ(facts["nb_read_frames"], "30");
        EXPECT_EQ(facts["r_frame_rate"], "15/1");
    }
    ProcessResult help = RunNimbrelProcess({"record", "--help"}, home.Home());
    EXPECT_NE(help.out.find("odd side is padded"), std::string::npos) << help.out;
}

TEST_F(RecordOutputsTest, SymlinksAreWrittenThroughAndDevicesAndFifosStraightInto)
{
    // Both links dangle at first: the run has to create the files they point to, in `shared`, and
    // leave the links as links.
    std::filesystem::create_directory(PathOf("shared"));
    std::filesystem::create_symlink("shared/cloud.gif", PathOf("link.gif"));
    std::filesystem::create_symlink("shared/still.png", PathOf("link.png"));
    ProcessResult linked = Record({"--out", "link.gif", "--snapshot", "500:link.png"});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.gif")));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.png")));
    EXPECT_EQ(Contents(PathOf("shared/cloud.gif")).rfind("GIF89a", 0), 0u);
    EXPECT_EQ(Contents(PathOf("shared/still.png")).rfind("\x89PNG", 0), 0u);

    // --out needs the extension that names its format, so a device gets one through a link.
    std::filesystem::create_symlink("/dev/null", PathOf("null.gif"));
    ProcessResult discarded = Record({"--out", "null.gif", "--snapshot", "500:/dev/stdout"});
    EXPECT_EQ(discarded.exitCode, 0) << discarded.err;
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    EXPECT_EQ(discarded.out.rfind("\x89PNG", 0), 0u); // the snapshot, on standard output

    std::string fifo = PathOf("stream.gif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string streamed;
    // Opening a FIFO waits for its other end, so the reader needs a thread of its own, started
    // before the run. `streamed` belongs to that thread until join returns.
    std::thread reader([&] { streamed = Contents(fifo); });
    ProcessResult piped = Record({"--out", "stream.gif"});
    reader.join();
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(streamed.rfind("GIF89a", 0), 0u);
    EXPECT_EQ(streamed.back(), ';'); // the GIF's trailer: the whole of it
    struct stat info {};
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A video is finished by going back over its start: no FIFO for it.
    ASSERT_EQ(mkfifo(PathOf("stream.mp4").c_str(), 0600), 0);
    // Nobody reads this FIFO, so the refusal has to come without an open that waits for a reader.
    ProcessResult video = Record({"--out", "stream.mp4"});
    EXPECT_EQ(video.exitCode, 2);
    EXPECT_NE(video.err.find("needs a regular file"), std::string::npos) << video.err;
}

TEST_F(RecordOutputsTest, AFullDeviceIsReportedAndStaysADevice)
{
    // Root can replace a node in /dev, so root tests a node of its own.
    std::string full = "/dev/full";
    if (geteuid() == 0) {
        full = PathOf("full");
        if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 || !IsCharacterDevice(full))
            GTEST_SKIP() << "cannot make a device node in " << dir;
    }
    // The link lends the device the `.gif` that --out insists on; the snapshot is given the
    // device's own path, which has no extension.
    std::filesystem::create_symlink(full, PathOf("full.gif"));
    const std::pair<std::string, std::string> cases[] = {{"--out", "full.gif"},
                                                         {"--snapshot", "500:" + full}};
    for (const auto& [option, value] : cases) {
        ProcessResult result = Record({option, value});
        EXPECT_EQ(result.exitCode, 2) << value;
        EXPECT_NE(result.err.find("nimbrel record: cannot write "), std::string::npos)
            << result.err;
        // A run that renamed a finished file over its output would leave a regular file here, in
        // place of the node or the link.
        EXPECT_TRUE(IsCharacterDevice(full));
        EXPECT_TRUE(std::filesystem::is_symlink(PathOf("full.gif")));
    }
}

TEST_F(RecordOutputsTest, OneFileForTwoOutputsIsRefusedBeforeAnythingRuns)
{
    std::ofstream(PathOf("kept.png")) << "kept";
    std::filesystem::create_symlink("kept.png", PathOf("link.png"));
    std::filesystem::create_symlink("a.gif", PathOf("gif.png")); // not there yet
    // The pairs name one file through a link to a file not there yet, through another spelling of
    // the path, and through a link to an existing file. So neither comparing the text nor
    // comparing existing files is enough to tell.
    const std::vector<std::vector<std::string>> cases = {
        {"--out", "a.gif", "--snapshot", "100:gif.png"},
        {"--snapshot", "100:s.png", "--snapshot", "200:./s.png"},
        {"--snapshot", "100:kept.png", "--snapshot", "200:link.png"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        ProcessResult result = Record(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments[1];
        EXPECT_NE(result.err.find("are one file, given for two outputs"), std::string::npos)
            << result.err;
        // Progress is shown as `done/total ms`, and Record asks for 1000 ms, so this text would
        // mean that the recording had begun.
        EXPECT_EQ(result.err.find("/1000 ms"), std::string::npos) << "it ran: " << result.err;
    }
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"gif.png", "kept.png", "link.png"}));
    EXPECT_EQ(Contents(PathOf("kept.png")), "kept");
}

TEST_F(RecordOutputsTest, WhatAKilledRunLeftGoesAtTheNextRun)
{
    ChildProcess killed =
        StartNimbrel({"record", "--size", "1920x1080", "--duration", "600000", "--out", "big.gif"},
                     home.Home(), dir);
    // The name of the unfinished output once it holds some bytes, or an empty string while there
    // is none.
    auto temporary = [&]() -> std::string {
        for (const std::string& name : Names(dir))
            if (name.rfind("big.gif.nimbrel-", 0) == 0 &&
                std::filesystem::file_size(PathOf(name)) > 0)
                return name;
        return "";
    };
    // Sleeps at most 2000 x 5 ms = 10 s in all, and stops as soon as bytes are on disk.
    for (int i = 0; i < 2000 && temporary().empty(); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(temporary().empty()) << "the run never started writing";
    // SIGKILL cannot be caught, so the program gets no chance to clean up and its temporary file
    // stays for the next run to find.
    killed.Signal(SIGKILL);
    killed.Finish();
    ASSERT_FALSE(temporary().empty());

    ProcessResult next = Record({"--out", "big.gif"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    // Just the finished output remains: the killed run's leftover is gone, and the new run left no
    // temporary file of its own.
    EXPECT_EQ(Names(dir), std::vector<std::string>{"big.gif"});
}
