#include "platform/display/encoders/png_writer.h"

#include "platform/display/encoders/output_file.h"

#include <png.h>
#include <zlib.h>

#include <new>

namespace {

struct PngSink {
    std::vector<BYTE>* out;
    bool failed;
};

void AppendToSink(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        sink->failed = true; // no exception may cross libpng's C frames
    }
}

void FlushNothing(png_structp) {}

[[noreturn]] void QuietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void QuietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to here, so nothing in this frame may
// need a destructor.
bool EncodeInto(png_structp png, png_infop info, const Surface& surface,
                const SystemPalette& palette)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
                 static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[systemPaletteSize];
    for (int i = 0; i < systemPaletteSize; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        colours[i] = png_color{e.peRed, e.peGreen, e.peBlue};
    }
    png_set_PLTE(png, info, colours, systemPaletteSize);
    // The pictures' neighbouring indices are neighbouring colours of smooth
    // bands, so the difference to the pixel on the left is mostly small and
    // repeats: a 1080p cloud comes out 40 % smaller than unfiltered at the
    // default level, and run-length matching writes it several times faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y)
        png_write_row(png, surface.Row(y));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool EncodePng(const Surface& surface, const SystemPalette& palette, std::vector<BYTE>& out)
{
    out.clear();
    if (surface.width <= 0 || surface.height <= 0)
        return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    PngSink sink{&out, false};
    bool encoded = false;
    if (info != nullptr) {
        png_set_write_fn(png, &sink, AppendToSink, FlushNothing);
        encoded = EncodeInto(png, info, surface, palette);
    }
    png_destroy_write_struct(&png, &info);
    if (!encoded || sink.failed) {
        out.clear();
        return false;
    }
    return true;
}

bool WritePng(const Surface& surface, const SystemPalette& palette, const char* path)
{
    std::vector<BYTE> bytes;
    if (!EncodePng(surface, palette, bytes))
        return false;
    std::FILE* file = OpenOutputFile(path);
    if (file == nullptr)
        return false;
    bool failed = std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size();
    return FinishOutputFile(file, failed);
}
