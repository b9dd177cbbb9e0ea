#include "platform/display/encoders/video_writer.h"

#include "tests/platform/display/encoders/encoder_test_support.h"
#include "tests/support/video_probe.h"

#include <cstdlib>

namespace {

constexpr int frameCount = 12;
constexpr std::uint32_t fps = 10;

// The constant quality that nimbrel record gives each format by default.
int QualityOf(VideoFormat format)
{
    return format == VideoFormat::Mp4 ? 28 : 44;
}

// Four flat quarters in entries 10..13; the palette gives them red, green,
// blue and grey, brighter with every frame, as the saver's flowing colours do.
Surface Quarters(std::int16_t width, std::int16_t height)
{
    Surface surface;
    surface.Resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.Row(y)[x] = static_cast<BYTE>(10 + (x >= width / 2) + 2 * (y >= height / 2));
    return surface;
}

SystemPalette QuarterColours(int frame)
{
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    BYTE level = static_cast<BYTE>(120 + 10 * frame);
    palette.entries[10] = PALETTEENTRY{level, 0, 0, 0};
    palette.entries[11] = PALETTEENTRY{0, level, 0, 0};
    palette.entries[12] = PALETTEENTRY{0, 0, level, 0};
    palette.entries[13] = PALETTEENTRY{level, level, level, 0};
    return palette;
}

bool WriteVideo(const std::string& path, VideoFormat format, std::int16_t width,
                std::int16_t height)
{
    VideoWriter writer;
    bool ok = writer.Open(path.c_str(), format, width, height, fps, QualityOf(format));
    Surface surface = Quarters(width, height);
    for (int frame = 0; frame < frameCount; ++frame)
        ok = writer.AddFrame(surface, QuarterColours(frame)) && ok;
    return writer.Close() && ok;
}

struct FormatCase {
    VideoFormat format;
    const char* name;
    const char* codec;
    const char* container; // as ffprobe names it
};

const FormatCase formats[] = {
    {VideoFormat::Mp4, "run.mp4", "h264", "mov,mp4,m4a,3gp,3g2,mj2"},
    {VideoFormat::WebM, "run.webm", "vp9", "matroska,webm"},
};

class VideoWriterTest : public EncoderTest {
protected:
    void SetUp() override
    {
        EncoderTest::SetUp();
        if (!HaveVideoTools())
            GTEST_SKIP() << "ffprobe and ffmpeg (package ffmpeg) are needed to read videos back";
    }
};

// One RGB pixel of a decoded frame.
const unsigned char* PixelOf(const std::vector<unsigned char>& frames, int frame, int width,
                             int height, int x, int y)
{
    std::size_t offset = ((static_cast<std::size_t>(frame) * height + y) * width + x) * 3;
    return frames.data() + offset;
}

void ExpectNear(const unsigned char* rgb, const PALETTEENTRY& colour, const std::string& where)
{
    constexpr int tolerance = 12; // what lossy coding and the 4:2:0 round trip may move
    EXPECT_NEAR(rgb[0], colour.peRed, tolerance) << where;
    EXPECT_NEAR(rgb[1], colour.peGreen, tolerance) << where;
    EXPECT_NEAR(rgb[2], colour.peBlue, tolerance) << where;
}

TEST_F(VideoWriterTest, ReadsBackInItsCodecAt420WithEveryFrameInItsColours)
{
    for (const FormatCase& c : formats) {
        // An odd side is padded to even by repeating the last line.
        for (auto [width, height] : {std::pair<std::int16_t, std::int16_t>{64, 48}, {63, 47}}) {
            std::string shown =
                std::string(c.name) + " " + std::to_string(width) + "x" + std::to_string(height);
            std::string path = PathOf(c.name);
            ASSERT_TRUE(WriteVideo(path, c.format, width, height)) << shown;
            std::map<std::string, std::string> facts = ProbeVideo(path);
            EXPECT_EQ(facts["codec_name"], c.codec) << shown;
            EXPECT_EQ(facts["format_name"], c.container) << shown;
            EXPECT_EQ(facts["pix_fmt"], "yuv420p") << shown;
            EXPECT_EQ(facts["width"], "64") << shown;
            EXPECT_EQ(facts["height"], "48") << shown;
            EXPECT_EQ(facts["nb_read_frames"], std::to_string(frameCount)) << shown;
            EXPECT_EQ(facts["r_frame_rate"], "10/1") << shown;

            std::vector<unsigned char> rgb = DecodeToRgb(path);
            ASSERT_EQ(rgb.size(), std::size_t{64} * 48 * 3 * frameCount) << shown;
            for (int frame : {0, frameCount - 1}) {
                SystemPalette palette = QuarterColours(frame);
                for (int quarter = 0; quarter < 4; ++quarter) {
                    int x = quarter % 2 == 0 ? 8 : 56;
                    int y = quarter / 2 == 0 ? 8 : 40;
                    ExpectNear(PixelOf(rgb, frame, 64, 48, x, y), palette.entries[10 + quarter],
                               shown + " frame " + std::to_string(frame) + " quarter " +
                                   std::to_string(quarter));
                }
                // The padding repeats the grey corner.
                ExpectNear(PixelOf(rgb, frame, 64, 48, 63, 47), palette.entries[13],
                           shown + " corner");
            }
        }
    }
}

// Each frame a flat grey of its own, ten levels of ten frames apart: WebM's
// frames are encoded side by side in runs and must come back in order.
TEST_F(VideoWriterTest, EveryFrameComesBackInItsPlace)
{
    constexpr int frames = 45; // more runs than encoders, and one cut short
    auto level = [](int frame) { return static_cast<BYTE>(10 + 5 * frame); };
    for (const FormatCase& c : formats) {
        std::string path = PathOf(c.name);
        VideoWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str(), c.format, 64, 48, fps, QualityOf(c.format)))
            << c.name;
        Surface surface = Quarters(64, 48);
        for (int frame = 0; frame < frames; ++frame) {
            SystemPalette palette = QuarterColours(0);
            for (int entry = 10; entry < 14; ++entry)
                palette.entries[entry] = PALETTEENTRY{level(frame), level(frame), level(frame), 0};
            ASSERT_TRUE(writer.AddFrame(surface, palette)) << c.name;
        }
        ASSERT_TRUE(writer.Close()) << c.name << ": " << writer.Error();
        std::vector<unsigned char> rgb = DecodeToRgb(path);
        ASSERT_EQ(rgb.size(), std::size_t{64} * 48 * 3 * frames) << c.name;
        for (int frame = 0; frame < frames; ++frame) {
            BYTE grey = level(frame);
            ExpectNear(PixelOf(rgb, frame, 64, 48, 32, 24), PALETTEENTRY{grey, grey, grey, 0},
                       std::string(c.name) + " frame " + std::to_string(frame));
        }
    }
}

// A small WebM is encoded by encoders side by side, a large one by one
// encoder: a player can seek to every second of both.
TEST_F(VideoWriterTest, AWebMHasAKeyFrameEverySecondWhateverItsSize)
{
    constexpr int frames = 25;
    const std::pair<std::int16_t, std::int16_t> sizes[] = {{64, 48}, {1280, 720}};
    for (auto [width, height] : sizes) {
        std::string path = PathOf("run.webm");
        VideoWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str(), VideoFormat::WebM, width, height, fps,
                                QualityOf(VideoFormat::WebM)));
        Surface surface = Quarters(width, height);
        for (int frame = 0; frame < frames; ++frame) // the colours brighten for a run of 12
            ASSERT_TRUE(writer.AddFrame(surface, QuarterColours(frame % frameCount)));
        ASSERT_TRUE(writer.Close()) << writer.Error();
        EXPECT_EQ(KeyFramesOf(path), (std::vector<int>{0, 10, 20})) << width << "x" << height;
    }
}

TEST_F(VideoWriterTest, SameInputGivesTheSameBytesWithNothingOfTheEncoderInThem)
{
    for (const FormatCase& c : formats) {
        std::string first = PathOf("first");
        std::string second = PathOf("second");
        ASSERT_TRUE(WriteVideo(first, c.format, 64, 48)) << c.name;
        ASSERT_TRUE(WriteVideo(second, c.format, 64, 48)) << c.name;
        std::vector<BYTE> bytes = Contents(first);
        EXPECT_EQ(bytes, Contents(second)) << c.name;
        std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("x264"), std::string::npos) << c.name; // its version and settings
        if (c.format == VideoFormat::Mp4) {
            // The index (moov) comes before the frames (mdat), so a player starts at once.
            ASSERT_NE(text.find("moov"), std::string::npos);
            EXPECT_LT(text.find("moov"), text.find("mdat"));
        }
    }
}

TEST_F(VideoWriterTest, ReportsWhatCannotBeWritten)
{
    VideoWriter writer;
    EXPECT_FALSE(
        writer.Open(PathOf("no-such-dir/run.mp4").c_str(), VideoFormat::Mp4, 64, 48, fps, 28));
    EXPECT_FALSE(writer.Error().empty());
    EXPECT_FALSE(writer.Open(PathOf("empty.mp4").c_str(), VideoFormat::Mp4, 0, 48, fps, 28));
    EXPECT_FALSE(writer.Open(PathOf("still.webm").c_str(), VideoFormat::WebM, 64, 48, 0, 44));
    EXPECT_FALSE(writer.AddFrame(Quarters(64, 48), QuarterColours(0))); // not open
    EXPECT_FALSE(writer.Close());
    EXPECT_TRUE(std::filesystem::is_empty(directory));

    ASSERT_TRUE(writer.Open(PathOf("run.webm").c_str(), VideoFormat::WebM, 64, 48, fps, 44));
    EXPECT_FALSE(writer.Open(PathOf("other.webm").c_str(), VideoFormat::WebM, 64, 48, fps,
                             44));                                      // already open
    EXPECT_FALSE(writer.AddFrame(Quarters(63, 48), QuarterColours(0))); // the wrong size
    EXPECT_TRUE(writer.AddFrame(Quarters(64, 48), QuarterColours(0)));
    EXPECT_TRUE(writer.Close());
}

} // namespace
