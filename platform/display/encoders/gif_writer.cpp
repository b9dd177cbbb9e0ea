/*
 * Writes a GIF through giflib into a file that this class opens and closes itself. Open must
 * succeed before AddFrame, and Close ends the file. A write error sets failed, which refuses
 * further frames and makes Close return false.
 */
#include "platform/display/encoders/gif_writer.h"

#include "platform/display/encoders/output_file.h"

#include <gif_lib.h>

#include <algorithm>

namespace {

// The NETSCAPE2.0 sub-block: id 1, then a 16-bit repeat count, 0 for ever.
constexpr GifByteType loopForever[3] = {1, 0, 0};

// Returns the number of bytes really written, from which giflib can tell a short write.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

} // namespace

GifWriter::~GifWriter()
{
    Close();
}

bool GifWriter::Open(const char* target, std::int16_t frameWidth, std::int16_t frameHeight)
{
    // A writer that is still open is refused; after Close it can be opened again.
    if (file != nullptr || frameWidth <= 0 || frameHeight <= 0)
        return false;
    file = OpenOutputFile(target);
    if (file == nullptr)
        return false;
    width = frameWidth;
    height = frameHeight;
    failed = false;
    line.assign(static_cast<std::size_t>(width), 0);
    int error = 0;
    gif = EGifOpen(file, WriteToFile, &error);
    colours = GifMakeMapObject(systemPaletteSize, nullptr);
    if (gif != nullptr && colours != nullptr) {
        // Extensions need the 89a format; there is no global colour table.
        EGifSetGifVersion(gif, true);
        if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_ERROR && PutLoopExtension())
            return true;
    }
    // Close also cleans up a half-finished Open, where gif or colours may be null.
    failed = true;
    Close();
    return false;
}

bool GifWriter::PutLoopExtension()
{
    // The block length 11 is that of "NETSCAPE2.0", eight letters and three characters of version.
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 3, loopForever) != GIF_ERROR &&
           EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

bool GifWriter::PutFrameHeader(const SystemPalette& palette, WORD delayCs)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    for (int i = 0; i < systemPaletteSize; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        colours->Colors[i] = GifColorType{e.peRed, e.peGreen, e.peBlue};
    }
    // The graphics control extension applies to the image that follows it, so it must come first.
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
           EGifPutImageDesc(gif, 0, 0, width, height, false, colours) != GIF_ERROR;
}

bool GifWriter::AddFrame(const Surface& surface, const SystemPalette& palette, WORD delayCs)
{
    // A surface of the wrong size is turned away before anything is written, so it does not set
    // failed.
    if (gif == nullptr || failed || surface.width != width || surface.height != height)
        return false;
    failed = !PutFrameHeader(palette, delayCs);
    for (int y = 0; y < height && !failed; ++y) {
        // Encoding from a copy leaves the surface's pixels unchanged.
        std::copy_n(surface.Row(y), width, line.begin());
        failed = EGifPutLine(gif, line.data(), width) == GIF_ERROR;
    }
    return !failed;
}

bool GifWriter::Close()
{
    // Makes a second Close, such as the destructor's, do nothing.
    if (file == nullptr)
        return false;
    if (gif != nullptr) {
        int error = 0;
        // EGifCloseFile stands first so that it runs even after a failure. It writes the GIF's
        // trailer through the callback, so the file must still be open here.
        failed = EGifCloseFile(gif, &error) == GIF_ERROR || failed;
        gif = nullptr;
    }
    GifFreeMapObject(colours);
    colours = nullptr;
    bool written = FinishOutputFile(file, failed);
    file = nullptr;
    return written;
}
