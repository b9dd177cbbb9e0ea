/*
 * Encodes a small indexed picture with its palette as PNG and reads it back with libpng to compare
 * every pixel's colour. EncodePng produces the bytes in memory and WritePng puts the same bytes in
 * a file, so one comparison covers both. Failures are reported by the return value and must leave
 * no file behind.
 */
#include "platform/display/encoders/png_writer.h"

#include "tests/platform/display/encoders/encoder_test_support.h"

#include <png.h>

namespace {

using PngWriterTest = EncoderTest;

TEST_F(PngWriterTest, ReadsBackAsAnIndexedPictureInThePaletteColours)
{
    Surface surface = TestPicture();
    SystemPalette palette = TestPalette();
    std::string path = PathOf("shot.png");
    ASSERT_TRUE(WritePng(surface, palette, path.c_str()));

    png_image image{};
    // The caller has to set the version, or libpng refuses the structure.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    // Checked before the format is changed below, while it still describes the file: indexed, with
    // the full table of 256 colours.
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
    EXPECT_EQ(image.colormap_entries, 256u);
    // Asking for RGB makes libpng look up the palette itself, so a wrong index and a wrong palette
    // entry both show. It has to be set before the buffer is sized, since PNG_IMAGE_SIZE depends
    // on the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<BYTE> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const PALETTEENTRY& e = palette.entries[surface.Row(y)[x]];
            // Three bytes per pixel, rows without padding: x = 2, y = 1 starts at (5 + 2) x 3 =
            // 21.
            const BYTE* p = &rgb[(y * 5 + x) * 3];
            EXPECT_EQ(p[0], e.peRed) << x << "," << y;
            EXPECT_EQ(p[1], e.peGreen) << x << "," << y;
            EXPECT_EQ(p[2], e.peBlue) << x << "," << y;
        }
    }
}

TEST_F(PngWriterTest, SameInputGivesTheSameBytes)
{
    Surface surface = TestPicture();
    SystemPalette palette = TestPalette();
    std::vector<BYTE> first;
    std::vector<BYTE> second;
    ASSERT_TRUE(EncodePng(surface, palette, first));
    ASSERT_TRUE(EncodePng(surface, palette, second));
    EXPECT_EQ(first, second);
    std::string path = PathOf("again.png");
    ASSERT_TRUE(WritePng(surface, palette, path.c_str()));
    EXPECT_EQ(Contents(path), first);
}

TEST_F(PngWriterTest, ReportsWhatCannotBeWritten)
{
    Surface surface = TestPicture();
    SystemPalette palette = TestPalette();
    std::string missingDirectory = PathOf("no-such-dir/shot.png");
    EXPECT_FALSE(WritePng(surface, palette, missingDirectory.c_str()));
    EXPECT_FALSE(WritePng(surface, palette, directory.c_str())); // a directory
    EXPECT_FALSE(WritePng(surface, palette, nullptr));
    // A surface that was never resized has no pixels, which encoder and writer both have to
    // refuse.
    Surface empty;
    std::vector<BYTE> bytes;
    EXPECT_FALSE(EncodePng(empty, palette, bytes));
    EXPECT_FALSE(WritePng(empty, palette, PathOf("empty.png").c_str()));
    // Covers the calls above as a whole: not even an empty empty.png may remain.
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

} // namespace
