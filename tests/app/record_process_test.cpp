// `nimbrel record` as a process: waits that signals end, pipes whose reader
// goes, progress and quality, and sizes refused before anything runs.
#include "tests/support/process.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t Count(const std::string& text, char c)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

class RecordProcessTest : public testing::Test {
protected:
    ChildProcess Record(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "record");
        return StartNimbrel(arguments, home.Home(), home.Root());
    }

    std::string Fifo(const std::string& name)
    {
        std::string path = home.Root() + "/" + name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    TempHome home;
};

} // namespace

// A FIFO that nobody reads holds the output's open for ever: SIGTERM and
// SIGINT end that wait as they end the run.
TEST_F(RecordProcessTest, SignalsEndAWaitForAFifoWithoutAReader)
{
    Fifo("fifo.png");
    Fifo("fifo.gif");
    const std::vector<std::string> waits[] = {
        {"--duration", "1000", "--snapshot", "100:fifo.png"},
        {"--duration", "1000", "--out", "fifo.gif"},
    };
    for (int signal : {SIGTERM, SIGINT}) {
        for (const std::vector<std::string>& arguments : waits) {
            ChildProcess record = Record(arguments);
            std::this_thread::sleep_for(300ms);
            ASSERT_TRUE(record.Running()) << arguments.back() << ": no wait to end";
            record.Signal(signal);
            ProcessResult result = record.Finish(5s);
            EXPECT_EQ(result.exitCode, 2) << arguments.back() << " " << signal;
            EXPECT_NE(result.err.find("nimbrel record: stopped by a signal"), std::string::npos)
                << result.err;
        }
    }
}

// A GIF into a pipe whose reader left: one line and 2, not death by SIGPIPE.
TEST_F(RecordProcessTest, APipeWhoseReaderLeftEndsTheRunWithOneLine)
{
    std::string path = Fifo("pipe.gif");
    ChildProcess record = Record({"--duration", "600000", "--quiet", "--out", "pipe.gif"});
    int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    char start[16];
    ASSERT_EQ(read(reader, start, sizeof start), static_cast<ssize_t>(sizeof start));
    close(reader);
    ProcessResult result = record.Finish(20s);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.err, "nimbrel record: cannot write pipe.gif: Broken pipe\n");
}

// Into a file, progress is a line now and then, not one for every second of
// the recording; --quiet leaves it out.
TEST_F(RecordProcessTest, ProgressIntoAFileIsAFewLinesAndQuietLeavesItOut)
{
    ProcessResult logged = Record({"--size", "64x48", "--duration", "300000"}).Finish(60s);
    ASSERT_EQ(logged.exitCode, 0) << logged.err;
    EXPECT_EQ(Count(logged.err, '\r'), 0u) << logged.err.substr(0, 200);
    EXPECT_LE(Count(logged.err, '\n'), 4u) << logged.err;
    EXPECT_NE(logged.err.find("record: 300000/300000 ms\n"), std::string::npos) << logged.err;

    ProcessResult quiet = Record({"--quiet", "--duration", "3000", "--out", "a.gif"}).Finish(60s);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

// The quality is the video's: the same bytes for the same arguments, other
// bytes (here fewer) for a worse quality.
TEST_F(RecordProcessTest, AVideosQualityIsChosenAndItsBytesRepeat)
{
    auto record = [&](const std::string& name, const std::vector<std::string>& quality) {
        std::vector<std::string> arguments{"--quiet", "--size", "160x120", "--duration",
                                           "2000",    "--out",  name};
        arguments.insert(arguments.end(), quality.begin(), quality.end());
        ProcessResult result = Record(arguments).Finish(60s);
        EXPECT_EQ(result.exitCode, 0) << name << " " << result.err;
        return Contents(home.Root() + "/" + name);
    };
    std::string chosen = record("a.mp4", {"--quality", "40"});
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(record("b.mp4", {"--quality=40"}), chosen);
    std::string standard = record("c.mp4", {});
    EXPECT_LT(chosen.size(), standard.size());
    EXPECT_EQ(record("d.mp4", {"--quality", "28"}), standard); // the default is 28
    EXPECT_NE(record("a.webm", {"--quality", "20"}), record("b.webm", {}));
}

// What the saver or the encoder would refuse is refused before the run, with
// the reason and nothing of the encoder's own log.
TEST_F(RecordProcessTest, SizesThatCannotBeRecordedAreRefusedWithTheReason)
{
    ProcessResult huge = Record({"--size", "16384x16384", "--out", "x.mp4"}).Finish(10s);
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_EQ(huge.err.find("[lib"), std::string::npos) << huge.err;
    EXPECT_NE(huge.err.find("nimbrel record: --size 16384x16384 is more than a video's encoder "
                            "takes: (width + 128) x (height + 128) must stay below 268435456"),
              std::string::npos)
        << huge.err;
    ProcessResult tiny = Record({"--size", "30x30", "--out", "x.gif"}).Finish(10s);
    EXPECT_EQ(tiny.exitCode, 2);
    EXPECT_NE(tiny.err.find("30x30 corner"), std::string::npos) << tiny.err;
    EXPECT_FALSE(std::filesystem::exists(home.Root() + "/x.gif"));
}
