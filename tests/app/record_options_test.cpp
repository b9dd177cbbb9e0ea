/*
 * Feeds literal argument lists to ParseRecordOptions and checks either the options it returns or
 * the reason it leaves in `error`. An empty optional means refusal, and the text then says why.
 * The tests go from defaults and spellings, through the extension that picks the format, to single
 * bad values, and end with limits that depend on several options together. No recording is started
 * here.
 */
#include "app/record_options.h"

#include <gtest/gtest.h>

TEST(RecordOptions, DefaultsAndEveryFormOfTheOptions)
{
    std::string error;
    std::optional<RecordOptions> defaults = ParseRecordOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->width, 640);
    EXPECT_EQ(defaults->height, 480);
    EXPECT_EQ(defaults->startTick, 0x1234u);
    EXPECT_EQ(defaults->durationMs, 20000u);
    EXPECT_EQ(defaults->fps, 10u);
    EXPECT_EQ(defaults->scale, 1);
    EXPECT_TRUE(defaults->outPath.empty());
    EXPECT_TRUE(defaults->snapshots.empty());

    // Mixes `--name=value` with `--name value`, at values on the edge: a start tick that fills 32
    // bits, and a snapshot at 60000 ms of a 60000 ms recording, which still counts as inside.
    std::optional<RecordOptions> options =
        ParseRecordOptions({"--size=16384x1", "--start-tick", "0xFFFFFFFF", "--duration=60000",
                            "--fps", "100", "--scale=3", "--out", "a.gif", "--snapshot",
                            "0:first.png", "--snapshot=60000:c:/odd:name.png"},
                           error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->width, 16384);
    EXPECT_EQ(options->height, 1);
    EXPECT_EQ(options->startTick, 0xFFFFFFFFu);
    EXPECT_EQ(options->durationMs, 60000u);
    EXPECT_EQ(options->fps, 100u);
    EXPECT_EQ(options->scale, 3);
    EXPECT_EQ(options->outPath, "a.gif");
    EXPECT_EQ(options->outFormat, AnimationFormat::Gif);
    ASSERT_EQ(options->snapshots.size(), 2u);
    EXPECT_EQ(options->snapshots[0].atMs, 0u);
    EXPECT_EQ(options->snapshots[1].atMs, 60000u);
    EXPECT_EQ(options->snapshots[1].path, "c:/odd:name.png"); // split at the first colon
}

TEST(RecordOptions, TheOutputsExtensionChoosesItsFormat)
{
    // The last extension of the last path component decides, in either case of letters:
    // `dir.mp4/a.MP4` is an MP4 for its file name, not its folder, and `a.gif.WebM` is a WebM.
    const std::pair<const char*, AnimationFormat> known[] = {
        {"a.gif", AnimationFormat::Gif},
        {"dir.mp4/a.MP4", AnimationFormat::Mp4},
        {"a.webm", AnimationFormat::WebM},
        {"a.gif.WebM", AnimationFormat::WebM}};
    std::string error;
    for (const auto& [path, format] : known) {
        std::optional<RecordOptions> options = ParseRecordOptions({"--out", path}, error);
        ASSERT_TRUE(options) << path << ": " << error;
        EXPECT_EQ(options->outFormat, format) << path;
    }
    // No extension, an unknown last one, a name that is nothing but `.gif`, and a trailing slash
    // are all refused with the same hint.
    for (const char* path : {"", "a", "a.mp4.avi", "a.png", ".gif", "a.gif/", "a.mkv"}) {
        EXPECT_FALSE(ParseRecordOptions({"--out", path}, error)) << path;
        EXPECT_NE(error.find("FILE.gif, FILE.mp4 or FILE.webm"), std::string::npos) << path;
    }
}

TEST(RecordOptions, ABadOptionSaysWhy)
{
    // One string serves all the calls, so a refusal has to replace the reason before it: a stale
    // `--size` text would fail the `--start-tick` check.
    std::string error;
    EXPECT_FALSE(ParseRecordOptions({"--size", "640x480x2"}, error));
    EXPECT_NE(error.find("--size"), std::string::npos);
    EXPECT_FALSE(ParseRecordOptions({"--start-tick", "12a"}, error));
    EXPECT_NE(error.find("--start-tick"), std::string::npos);
    EXPECT_FALSE(ParseRecordOptions({"--duration", "+5"}, error));
    // 0 and 9 lie just outside 1..8, and `2.5` and `x` are no whole numbers; the message ends with
    // the value as given.
    for (const char* scale : {"0", "9", "2.5", "x"}) {
        EXPECT_FALSE(ParseRecordOptions({"--scale", scale}, error)) << scale;
        EXPECT_EQ(error, std::string("--scale takes a whole number 1..8: ") + scale);
    }
    EXPECT_FALSE(ParseRecordOptions({"--fps"}, error));
    EXPECT_EQ(error, "--fps needs a value");
    EXPECT_FALSE(ParseRecordOptions({"stray"}, error));
    EXPECT_EQ(error, "unexpected argument stray");
    // One millisecond past the end is refused, while the first test has a snapshot exactly at the
    // end accepted.
    EXPECT_FALSE(ParseRecordOptions({"--duration", "100", "--snapshot", "101:x.png"}, error));
    EXPECT_NE(error.find("beyond the duration"), std::string::npos);
}

// What the options allow together: a size the saver starts on (the pointer
// rests at the top-left, and the saver refuses to start with it in the
// 30x30 bottom-right corner), a size the video's encoder takes, a quality
// that the video's format has.
TEST(RecordOptions, SizeQualityAndOutputsAreCheckedBeforeTheRun)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* refusal; // a part of the reason; null: accepted
    };
    // For a video (width + 128) x (height + 128) must stay below 268435456: 16384x16384 gives
    // 16512 x 16512 = 272646144 and is refused, 16255x16254 gives 16383 x 16382 = 268386306 and
    // passes. A GIF of 16384x16384 is accepted.
    const Case cases[] = {
        {{"--size", "30x30"}, "30x30 corner"},
        {{"--size", "1x1"}, "one side at least 31"},
        {{"--size", "31x1"}, nullptr},
        {{"--size", "30x31"}, nullptr},
        {{"--size", "16384x16384", "--out", "a.mp4"}, "below 268435456"},
        {{"--size", "16384x16384", "--out", "a.webm"}, "below 268435456"},
        {{"--size", "16255x16254", "--out", "a.mp4"}, nullptr},
        {{"--size", "16384x16384", "--out", "a.gif"}, nullptr},
        {{"--out", "a.mp4", "--quality", "0"}, nullptr},
        {{"--quality=51", "--out", "a.mp4"}, nullptr},
        {{"--out", "a.mp4", "--quality", "52"}, ".mp4 takes 0..51"},
        {{"--out", "a.webm", "--quality", "63"}, nullptr},
        {{"--out", "a.webm", "--quality", "64"}, "--quality takes"},
        {{"--out", "a.gif", "--quality", "20"}, "for a video"},
        {{"--quality", "20"}, "for a video"},
        {{"--snapshot", "100:x.jpg"}, "only kind"},
        {{"--snapshot", "100:x.PNG"}, nullptr},
        {{"--snapshot", "100:fifo"}, nullptr},
        {{"--duration", "2147483647"}, nullptr},
        {{"--duration", "2147483648"}, "1..2147483647"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<RecordOptions> options = ParseRecordOptions(c.arguments, error);
        // Names the case in a failure by its first two arguments, so a new case needs at least
        // two.
        std::string shown = c.arguments[0] + " " + c.arguments[1];
        EXPECT_EQ(options.has_value(), c.refusal == nullptr) << shown << ": " << error;
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << shown << ": " << error;
        }
    }
    std::string error;
    std::optional<RecordOptions> options =
        ParseRecordOptions({"--quiet", "--out", "a.webm", "--quality", "30"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->quiet);
    EXPECT_EQ(options->quality, 30);
    // Without --quality the option stays empty instead of holding a default number.
    EXPECT_EQ(ParseRecordOptions({}, error)->quality, std::nullopt);
}
