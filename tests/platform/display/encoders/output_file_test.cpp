/*
 * Checks the steps by which an output file comes into being: Resolve follows the path and decides
 * whether it can be written, Create prepares the place to write, the caller writes to WritePath,
 * and Commit puts the result under its final name. For a regular file WritePath is a temporary
 * file beside the target, removed if there is no commit; devices and pipes are written directly.
 * The tests look at file contents and at the names left in the directory, since a stray temporary
 * file would show there.
 */
#include "platform/display/encoders/output_file.h"

#include "tests/platform/display/encoders/encoder_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class OutputFileTest : public EncoderTest {
protected:
    void Write(const std::string& path, const std::string& text) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a Commit or a read can follow.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(const std::string& path) const
    {
        std::vector<BYTE> bytes = Contents(path);
        return std::string(bytes.begin(), bytes.end());
    }
    // Writes `text` through an OutputFile to `path` and commits it when asked.
    bool Put(const std::string& path, const std::string& text, bool commit = true) const
    {
        // Lives only as long as this call: returning without a commit destroys it and with it the
        // temporary file.
        OutputFile file;
        std::string error;
        if (!file.Resolve(path, true, error) || !file.Create(error))
            return false;
        Write(file.WritePath(), text);
        return !commit || file.Commit(error);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OutputFileTest, AFileIsReplacedWholeOnlyWhenCommitted)
{
    std::string path = PathOf("out.gif");
    Write(path, "old");
    // Even a fully written file must not touch the old one until it is committed.
    ASSERT_TRUE(Put(path, "abandoned", false));
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.gif"}); // the temporary file went
    ASSERT_TRUE(Put(path, "new"));
    EXPECT_EQ(Read(path), "new");
    ASSERT_TRUE(Put(PathOf("fresh.png"), "made"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.png", "out.gif"}));
}

TEST_F(OutputFileTest, ASymlinkIsWrittenThroughAndStaysALink)
{
    std::filesystem::create_directory(directory / "sub");
    Write(PathOf("sub/target.gif"), "old");
    // A relative target counts from the directory of the link, not from the working directory.
    // chain.gif leads through link.gif to sub/target.gif, and dangling.gif points to a file that
    // is still to be made.
    std::filesystem::create_symlink("sub/target.gif", directory / "link.gif");
    std::filesystem::create_symlink("link.gif", directory / "chain.gif");
    std::filesystem::create_symlink("sub/new.gif", directory / "dangling.gif");
    ASSERT_TRUE(Put(PathOf("chain.gif"), "through two links"));
    ASSERT_TRUE(Put(PathOf("dangling.gif"), "made at the end of the link"));
    // Renaming the finished file onto the given path would have replaced the link itself; the
    // rename has to happen at the end of the chain.
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "link.gif"));
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "chain.gif"));
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "dangling.gif"));
    EXPECT_EQ(Read(PathOf("sub/target.gif")), "through two links");
    EXPECT_EQ(Read(PathOf("sub/new.gif")), "made at the end of the link");

    // A link to itself has no end, so Resolve has to give up with an error instead of following it
    // on.
    std::filesystem::create_symlink("loop.gif", directory / "loop.gif");
    OutputFile loop;
    std::string error;
    EXPECT_FALSE(loop.Resolve(PathOf("loop.gif"), true, error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

TEST_F(OutputFileTest, PathsToOneFileHaveOneIdentity)
{
    Write(PathOf("a.png"), "a");
    std::filesystem::create_symlink("a.png", directory / "link.png");
    std::filesystem::create_hard_link(directory / "a.png", directory / "hard.png");
    std::filesystem::create_directory(directory / "sub");
    // Only Resolve is called, so asking for an identity creates no file, and b.png is still a new
    // file at each question.
    auto identity = [](const std::string& path) {
        OutputFile file;
        std::string error;
        EXPECT_TRUE(file.Resolve(path, true, error)) << error;
        return file.Identity();
    };
    std::string a = identity(PathOf("a.png"));
    // The hard link has a different name and no link to follow, so an identity built from the path
    // alone would not match; it has to come from the file itself.
    for (const char* same : {"link.png", "hard.png", "sub/../a.png", "./a.png"})
        EXPECT_EQ(identity(PathOf(same)), a) << same;
    std::string fresh = identity(PathOf("b.png"));
    EXPECT_EQ(identity(PathOf("sub/../b.png")), fresh); // a new file, by its directory and name
    EXPECT_NE(fresh, a);
    EXPECT_NE(identity(PathOf("sub/b.png")), fresh);
}

TEST_F(OutputFileTest, WhatIsNotARegularFileIsWrittenStraightIntoOrRefused)
{
    std::string error;
    OutputFile device;
    ASSERT_TRUE(device.Resolve("/dev/null", true, error)) << error;
    ASSERT_TRUE(device.Create(error)) << error;
    // The device itself is the place to write. A temporary file renamed over it would replace the
    // device, which the S_ISCHR check rules out.
    EXPECT_STREQ(device.WritePath(), "/dev/null");
    EXPECT_TRUE(device.Commit(error));
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    std::string fifo = PathOf("fifo.gif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    OutputFile stream;
    ASSERT_TRUE(stream.Resolve(fifo, true, error)) << error;
    ASSERT_TRUE(stream.Create(error)) << error;
    EXPECT_EQ(stream.WritePath(), fifo);
    std::string received;
    // Opening a pipe blocks until the other end is opened too, so the reader needs its own thread,
    // started before the write. Its result may be looked at only after the join.
    std::thread reader([&] { received = Read(fifo); });
    Write(stream.WritePath(), "streamed");
    reader.join();
    EXPECT_EQ(received, "streamed");

    struct Refused {
        std::string path;
        bool streamable;
        const char* reason;
    };
    // The flag passed to Resolve says whether the output can be written in one forward pass. The
    // same pipe that was accepted above is refused without it.
    const Refused refused[] = {
        {fifo, false, "needs a regular file"}, // a video goes back over what it wrote
        {"/dev/null", false, "needs a regular file"},
        {directory.string(), true, "is a directory"},
        {PathOf("no-such-dir/out.gif"), true, "No such file"},
    };
    for (const Refused& r : refused) {
        OutputFile file;
        EXPECT_FALSE(file.Resolve(r.path, r.streamable, error)) << r.path;
        // Each message names the path as the caller gave it, then the reason.
        EXPECT_NE(error.find("cannot write " + r.path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(OutputFileTest, TemporaryFilesOfKilledRunsGoWhenTheOutputIsWrittenAgain)
{
    std::string path = PathOf("out.gif");
    // A live run's temporary file is locked; one left by a killed run is not.
    OutputFile live;
    // Create has to have run, because it is what makes and locks the temporary file; live stays in
    // scope so that the lock is held until the end of the test.
    std::string error;
    ASSERT_TRUE(live.Resolve(path, true, error) && live.Create(error)) << error;
    std::string liveName = std::filesystem::path(live.WritePath()).filename().string();
    // Three near misses: only the first has this output's name, the marker and a six-character
    // ending, and no lock. The second ending has four characters, and the third belongs to another
    // output.
    Write(PathOf("out.gif.nimbrel-Ab12Cd"), "left by a killed run");
    Write(PathOf("out.gif.nimbrel-kept"), "not one of ours");
    Write(PathOf("other.gif.nimbrel-Ab12Cd"), "another output's");
    ASSERT_TRUE(Put(path, "done"));
    // What has to remain after the commit: out.gif.nimbrel-Ab12Cd alone is missing from the list.
    std::vector<std::string> kept = {"other.gif.nimbrel-Ab12Cd", "out.gif", liveName,
                                     "out.gif.nimbrel-kept"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(), kept);
}

} // namespace
