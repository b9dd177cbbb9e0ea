/*
 * Writes small animations with GifWriter and reads them back with giflib, an independent decoder,
 * to compare size, looping, colours, pixels and delays with the input. A writer is opened with a
 * picture size, takes frames of that size and is closed; one that is destroyed while open finishes
 * its file itself. The failure cases also check that nothing is left on disk and that a refused
 * call does not disturb a file already open.
 */
#include "platform/display/encoders/gif_writer.h"

#include "tests/platform/display/encoders/encoder_test_support.h"

#include <gif_lib.h>

#include <cstring>

namespace {

using GifWriterTest = EncoderTest;

struct Frame {
    Surface surface;
    SystemPalette palette;
    WORD delayCs;
};

std::vector<Frame> ThreeFrames()
{
    // Picture, palette and delay all differ between frames, so a frame written with a neighbour's
    // data shows up.
    return {Frame{TestPicture(0), TestPalette(0), 4}, Frame{TestPicture(1), TestPalette(50), 10},
            Frame{TestPicture(2), TestPalette(90), 250}};
}

bool WriteGif(const std::string& path, const std::vector<Frame>& frames)
{
    GifWriter writer;
    bool ok = writer.Open(path.c_str(), 5, 3);
    // AddFrame stands to the left of && so that it runs even after an earlier failure; Close does
    // the same below, and the file is ended in any case.
    for (const Frame& frame : frames)
        ok = writer.AddFrame(frame.surface, frame.palette, frame.delayCs) && ok;
    return writer.Close() && ok;
}

// Looks for the application block named NETSCAPE2.0 and the data block after it: a 1, then a
// 16-bit repeat count, low byte first, where 0 means without end. The loop stops one block early
// so that the data block exists.
bool LoopsForever(const SavedImage& first)
{
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& name = first.ExtensionBlocks[i];
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
            std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0)
            return data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 &&
                   data.Bytes[2] == 0;
    }
    return false;
}

TEST_F(GifWriterTest, ReadsBackAsALoopingAnimationWithAColourTablePerFrame)
{
    std::vector<Frame> frames = ThreeFrames();
    std::string path = PathOf("run.gif");
    ASSERT_TRUE(WriteGif(path, frames));

    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    // Slurping decodes the whole file; the image count and the saved images are filled in only by
    // this call.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 5);
    EXPECT_EQ(gif->SHeight, 3);
    // No shared colour table, so each frame has to bring its own, checked entry by entry below.
    EXPECT_EQ(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->ImageCount, 3);
    EXPECT_TRUE(LoopsForever(gif->SavedImages[0]));
    for (int f = 0; f < 3; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        ASSERT_NE(image.ImageDesc.ColorMap, nullptr);
        ASSERT_EQ(image.ImageDesc.ColorMap->ColorCount, 256);
        for (int i = 0; i < 256; ++i) {
            const GifColorType& c = image.ImageDesc.ColorMap->Colors[i];
            const PALETTEENTRY& e = frames[f].palette.entries[i];
            ASSERT_TRUE(c.Red == e.peRed && c.Green == e.peGreen && c.Blue == e.peBlue)
                << "frame " << f << " entry " << i;
        }
        // 15 is 5 x 3, one byte per pixel; the bytes are palette indices, not colours.
        EXPECT_EQ(SurfacePixels(image.RasterBits, image.RasterBits + 15), frames[f].surface.pixels);
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, f, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, frames[f].delayCs);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    }
    DGifCloseFile(gif, &error);
}

TEST_F(GifWriterTest, SameInputGivesTheSameBytes)
{
    std::vector<Frame> frames = ThreeFrames();
    ASSERT_TRUE(WriteGif(PathOf("a.gif"), frames));
    ASSERT_TRUE(WriteGif(PathOf("b.gif"), frames));
    std::vector<BYTE> first = Contents(PathOf("a.gif"));
    EXPECT_FALSE(first.empty());
    // Equal bytes mean that nothing such as a time or stale memory gets into the file.
    EXPECT_EQ(first, Contents(PathOf("b.gif")));
}

TEST_F(GifWriterTest, ReportsWhatCannotBeWritten)
{
    // The same writer is used throughout, so the later successful Open also shows that failed ones
    // leave it usable.
    GifWriter writer;
    EXPECT_FALSE(writer.Open(PathOf("no-such-dir/run.gif").c_str(), 5, 3));
    EXPECT_FALSE(writer.Open(PathOf("empty.gif").c_str(), 0, 3));
    EXPECT_FALSE(writer.AddFrame(TestPicture(), TestPalette(), 4)); // not open
    EXPECT_FALSE(writer.Close());
    // The refused size 0 x 3 must not leave an empty.gif behind.
    EXPECT_TRUE(std::filesystem::is_empty(directory));

    ASSERT_TRUE(writer.Open(PathOf("run.gif").c_str(), 6, 3));
    EXPECT_FALSE(writer.Open(PathOf("other.gif").c_str(), 6, 3));   // already open
    EXPECT_FALSE(writer.AddFrame(TestPicture(), TestPalette(), 4)); // 5 x 3 into 6 x 3
    // Neither the second Open nor the frame of the wrong size counts against the file that is
    // open, so closing it still succeeds.
    EXPECT_TRUE(writer.Close());
}

TEST_F(GifWriterTest, AWriterLeftOpenEndsItsFileWhenItGoes)
{
    std::string path = PathOf("left.gif");
    {
        // The inner block destroys the writer without a Close; the file must be complete before it
        // is read below.
        GifWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str(), 5, 3));
        ASSERT_TRUE(writer.AddFrame(TestPicture(), TestPalette(), 4));
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 1);
    DGifCloseFile(gif, &error);
}

} // namespace
