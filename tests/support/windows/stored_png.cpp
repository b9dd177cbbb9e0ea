// The pictures the tests write to be looked at, for the Windows build, which
// has no libpng or zlib: the same 8-bit indexed PNG, its rows stored
// uncompressed (deflate's stored blocks), so larger but read by any viewer.
#include "platform/display/encoders/png_writer.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The CRC-32 that PNG chunks carry, taken a byte at a time through a table built on the first
// call. The register starts with all bits set and is inverted at the end.
std::uint32_t Crc32(const BYTE* data, std::size_t length)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The checksum that closes a zlib stream: `a` sums the bytes starting from 1, and `b` sums the
// successive values of `a`. A single byte 1 gives a = 2 and b = 2, so 0x00020002.
std::uint32_t Adler32(const std::vector<BYTE>& data)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (BYTE byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::vector<BYTE>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data, hence `typeStart`
// is taken after the length is written. `type` must have at least four characters.
void PutChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

// The rows, each after its filter byte (none), wrapped as a zlib stream of
// stored blocks.
std::vector<BYTE> StoredImageData(const Surface& surface)
{
    std::vector<BYTE> raw;
    for (int y = 0; y < surface.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), surface.Row(y), surface.Row(y) + surface.width);
    }
    // The two-byte zlib header: deflate with a 32 KB window. Read as one big-endian number it must
    // be a multiple of 31, and 0x7801 is 31 * 991.
    std::vector<BYTE> stream{0x78, 0x01};
    std::size_t at = 0;
    do {
        // A stored block has a 16-bit length, so longer data is split. An image 699 wide and 100
        // high gives 700 * 100 = 70000 raw bytes: one block of 65535, then one of 4465 marked as
        // last.
        std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        bool last = at + length == raw.size();
        stream.push_back(last ? 1 : 0);
        stream.push_back(static_cast<BYTE>(length));
        stream.push_back(static_cast<BYTE>(length >> 8));
        // The length is repeated with its bits inverted, low byte first like the length itself:
        // 4465 is 0x1171, written 71 11 8E EE.
        stream.push_back(static_cast<BYTE>(~length));
        stream.push_back(static_cast<BYTE>(~length >> 8));
        stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                      raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The checksum is of the raw rows, without the block headers, and is big-endian unlike the
    // block lengths.
    PutBigEndian(stream, Adler32(raw));
    return stream;
}

} // namespace

// `out` is replaced, not appended to, and stays empty when the surface has no area. The palette
// chunk has to come before the image data that indexes it.
bool EncodePng(const Surface& surface, const SystemPalette& palette, std::vector<BYTE>& out)
{
    out.clear();
    if (surface.width <= 0 || surface.height <= 0)
        return false;
    const BYTE signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(std::begin(signature), std::end(signature));
    std::vector<BYTE> header;
    PutBigEndian(header, static_cast<std::uint32_t>(surface.width));
    PutBigEndian(header, static_cast<std::uint32_t>(surface.height));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit indices, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    std::vector<BYTE> colours;
    for (const PALETTEENTRY& entry : palette.entries)
        colours.insert(colours.end(), {entry.peRed, entry.peGreen, entry.peBlue});
    PutChunk(out, "PLTE", colours);
    PutChunk(out, "IDAT", StoredImageData(surface));
    PutChunk(out, "IEND", {});
    return true;
}

bool WritePng(const Surface& surface, const SystemPalette& palette, const char* path)
{
    std::vector<BYTE> bytes;
    if (!EncodePng(surface, palette, bytes))
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // `fclose` comes first so that the file is closed even after a short write; it also reports
    // buffered bytes that could not be flushed. A failure here can leave a partial file behind.
    return std::fclose(file) == 0 && written;
}
