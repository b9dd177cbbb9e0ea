#include "platform/gdi/xrgb_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

std::uint32_t* TargetRow(const XrgbRows& rows, int y)
{
    auto* first = reinterpret_cast<std::byte*>(rows.target);
    return reinterpret_cast<std::uint32_t*>(first +
                                            static_cast<std::size_t>(y) * rows.targetPitchBytes);
}

const BYTE* SourceRow(const XrgbRows& rows, int y)
{
    return rows.source + static_cast<std::size_t>(y) * rows.sourcePitch;
}

// Four pixels per step: one load of four indices and four independent
// look-ups, which takes a quarter less time than the plain loop on a full frame.
void ConvertRow(const BYTE* source, int count, const XrgbTable& table, std::uint32_t* target)
{
    static_assert(std::endian::native == std::endian::little, "the first index is the low byte");
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, source + i, sizeof four);
        target[i] = table[four & 0xFF];
        target[i + 1] = table[(four >> 8) & 0xFF];
        target[i + 2] = table[(four >> 16) & 0xFF];
        target[i + 3] = table[four >> 24];
    }
    for (; i < count; ++i)
        target[i] = table[source[i]];
}

} // namespace

void ConvertRows(const XrgbRows& rows, const XrgbTable& table)
{
    if (BytePermutesAvailable())
        ConvertRowsByBytePermutes(rows, table);
    else
        ConvertRowsByTable(rows, table);
}

void ConvertRowsByTable(const XrgbRows& rows, const XrgbTable& table)
{
    for (int y = 0; y < rows.rows; ++y)
        ConvertRow(SourceRow(rows, y), rows.width, table, TargetRow(rows, y));
}

void ConvertRowsInBlocks(const XrgbRows& rows, const XrgbTable& table, int scale)
{
    auto rowBytes = static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(scale) *
                    sizeof(std::uint32_t);
    for (int y = 0; y < rows.rows; ++y) {
        const BYTE* source = SourceRow(rows, y);
        std::uint32_t* first = TargetRow(rows, y * scale);
        for (int x = 0; x < rows.width; ++x)
            std::fill_n(first + x * scale, scale, table[source[x]]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(TargetRow(rows, y * scale + copy), first, rowBytes);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)

// Each byte of a pixel is looked up on its own: the table is split into four
// 256-byte tables (blue, green, red, top byte), each held in four registers
// of 64 entries. Two two-register permutes give an index's byte from entries
// 0..127 and from 128..255, and the index's top bit picks one. The four byte
// vectors are then interleaved into pixels. A top byte that every entry
// shares (0 in XRGB, the opaque alpha of RGBA) is not looked up.
namespace {

constexpr int pixelsPerStep = 64;
constexpr int pixelsPerVector = 16;

// The interleaving unpacks work within 16-byte lanes: the pixels that lane k
// of output vector j holds come from bytes 16k + 4j .. 16k + 4j + 3 of the
// indices. Reordered first by this table, those bytes hold the indices of
// pixels 16j + 4k .. 16j + 4k + 3, so that output vector j holds pixels
// 16j .. 16j + 15 in order.
constexpr std::array<BYTE, pixelsPerStep> UnpackOrder()
{
    std::array<BYTE, pixelsPerStep> order{};
    for (int p = 0; p < pixelsPerStep; ++p) {
        int lane = p / 16;
        int vector = p % 16 / 4;
        order[static_cast<std::size_t>(p)] = static_cast<BYTE>(16 * vector + 4 * lane + p % 4);
    }
    return order;
}

constexpr std::array<BYTE, pixelsPerStep> unpackOrder = UnpackOrder();

struct ByteTables {
    __m512i quarter[4][4]; // [byte of the pixel][entries 64q .. 64q + 63]
    __m512i order;
    bool topShared = false; // every entry has the same top byte,
    __m512i sharedTop;      // this one, in every byte
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void SplitTable(const XrgbTable& table,
                                                                       ByteTables& tables)
{
    alignas(64) BYTE bytes[4][systemPaletteSize];
    for (int i = 0; i < systemPaletteSize; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes[b][i] = static_cast<BYTE>(table[static_cast<std::size_t>(i)] >> (8 * b));
    }
    for (int b = 0; b < 4; ++b) {
        for (int q = 0; q < 4; ++q)
            tables.quarter[b][q] = _mm512_load_si512(bytes[b] + 64 * q);
    }
    tables.order = _mm512_loadu_si512(unpackOrder.data());
    tables.topShared = std::all_of(table.begin(), table.end(), [&](std::uint32_t entry) {
        return entry >> 24 == table[0] >> 24;
    });
    tables.sharedTop = _mm512_set1_epi8(static_cast<char>(table[0] >> 24));
}

// Byte b of the pixels of 64 indices, reordered (see above); `upperHalf`
// holds their top bits.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline __m512i
ByteOfPixels(const __m512i (&quarter)[4], __m512i ordered, __mmask64 upperHalf)
{
    __m512i lower = _mm512_permutex2var_epi8(quarter[0], ordered, quarter[1]);
    __m512i upper = _mm512_permutex2var_epi8(quarter[2], ordered, quarter[3]);
    return _mm512_mask_blend_epi8(upperHalf, lower, upper);
}

// The 64 pixels of 64 indices, in order, as four vectors of 16. Written out
// in full: GCC keeps loops over the bytes in memory on the stack.
template <bool topShared>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
LookUp(const ByteTables& tables, __m512i indices, __m512i (&pixels)[4])
{
    // The zero-masking form with every lane kept: the plain one trips a false
    // "may be used uninitialized" warning in GCC 12's own header.
    __m512i ordered = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, tables.order, indices);
    __mmask64 upperHalf = _mm512_movepi8_mask(ordered);
    __m512i blue = ByteOfPixels(tables.quarter[0], ordered, upperHalf);
    __m512i green = ByteOfPixels(tables.quarter[1], ordered, upperHalf);
    __m512i red = ByteOfPixels(tables.quarter[2], ordered, upperHalf);
    __m512i top =
        topShared ? tables.sharedTop : ByteOfPixels(tables.quarter[3], ordered, upperHalf);
    __m512i lowPairsFirst = _mm512_unpacklo_epi8(blue, green);
    __m512i lowPairsSecond = _mm512_unpackhi_epi8(blue, green);
    __m512i highPairsFirst = _mm512_unpacklo_epi8(red, top);
    __m512i highPairsSecond = _mm512_unpackhi_epi8(red, top);
    pixels[0] = _mm512_unpacklo_epi16(lowPairsFirst, highPairsFirst);
    pixels[1] = _mm512_unpackhi_epi16(lowPairsFirst, highPairsFirst);
    pixels[2] = _mm512_unpacklo_epi16(lowPairsSecond, highPairsSecond);
    pixels[3] = _mm512_unpackhi_epi16(lowPairsSecond, highPairsSecond);
}

// `count` (1..63) pixels at the start or end of a row: masked loads and
// stores touch nothing beyond them.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void
ConvertRowPart(const ByteTables& tables, const BYTE* source, int count, std::uint32_t* target)
{
    __m512i pixels[4];
    LookUp<false>(tables, _mm512_maskz_loadu_epi8((__mmask64{1} << count) - 1, source), pixels);
    for (int v = 0; v * pixelsPerVector < count; ++v) {
        int inVector = std::min(count - v * pixelsPerVector, pixelsPerVector);
        auto mask = static_cast<__mmask16>((1U << inVector) - 1);
        _mm512_mask_storeu_epi32(target + v * pixelsPerVector, mask, pixels[v]);
    }
}

// Whole cache lines are streamed to memory, past the cache: the window's
// pixels are read by the display server, not by us, and are long out of our
// cache by the next palette step, so an ordinary store would first read
// each line back (a quarter slower into a window's surface on X). The
// pixels before the first line boundary go on their own.
int PixelsBeforeAlignedLine(const std::uint32_t* target)
{
    constexpr std::uintptr_t lineBytes = 64;
    auto offset = reinterpret_cast<std::uintptr_t>(target) % lineBytes;
    return static_cast<int>((lineBytes - offset) % lineBytes / sizeof(std::uint32_t));
}

// The window's pixels lie in 4 KB pages, and between two palette steps the
// processor forgets where they are. Asked for first, one line a page, their
// addresses are looked up many at a time; found by the streamed stores
// themselves, one after another, the whole conversion takes half as long again.
void PrefetchTargetPages(const XrgbRows& rows)
{
    constexpr std::uintptr_t pageBytes = 4096;
    for (int y = 0; y < rows.rows; ++y) {
        auto page = reinterpret_cast<std::uintptr_t>(TargetRow(rows, y)) & ~(pageBytes - 1);
        auto end = reinterpret_cast<std::uintptr_t>(TargetRow(rows, y) + rows.width);
        // In assembly: GCC drops a loop that only prefetches.
        for (; page < end; page += pageBytes)
            asm volatile("prefetcht2 %0" : : "m"(*reinterpret_cast<const char*>(page)));
    }
}

// How far ahead the indices are asked for: the hardware's own prefetcher
// stops at each 4 KB boundary.
constexpr int sourcePrefetchBytes = 1024;

// The tables are a copy of the caller's: the compiler keeps them in
// registers only where no store of ours may alias them.
template <bool topShared>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
ConvertWithByteTables(const XrgbRows& rows, const ByteTables tables)
{
    for (int y = 0; y < rows.rows; ++y) {
        const BYTE* source = SourceRow(rows, y);
        std::uint32_t* target = TargetRow(rows, y);
        int x = std::min(PixelsBeforeAlignedLine(target), rows.width);
        if (x > 0)
            ConvertRowPart(tables, source, x, target);
        for (; x + pixelsPerStep <= rows.width; x += pixelsPerStep) {
            __m512i pixels[4];
            _mm_prefetch(reinterpret_cast<const char*>(source + x + sourcePrefetchBytes),
                         _MM_HINT_T0);
            LookUp<topShared>(tables, _mm512_loadu_si512(source + x), pixels);
            auto* line = reinterpret_cast<__m512i*>(target + x);
            _mm512_stream_si512(line, pixels[0]);
            _mm512_stream_si512(line + 1, pixels[1]);
            _mm512_stream_si512(line + 2, pixels[2]);
            _mm512_stream_si512(line + 3, pixels[3]);
        }
        if (x < rows.width)
            ConvertRowPart(tables, source + x, rows.width - x, target + x);
    }
    _mm_sfence(); // the streamed lines reach memory before the display server is told
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
ConvertWithBytePermutes(const XrgbRows& rows, const XrgbTable& table)
{
    ByteTables tables;
    SplitTable(table, tables);
    PrefetchTargetPages(rows);
    if (tables.topShared)
        ConvertWithByteTables<true>(rows, tables);
    else
        ConvertWithByteTables<false>(rows, tables);
}

} // namespace

bool BytePermutesAvailable()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

void ConvertRowsByBytePermutes(const XrgbRows& rows, const XrgbTable& table)
{
    ConvertWithBytePermutes(rows, table);
}

#else

bool BytePermutesAvailable()
{
    return false;
}

void ConvertRowsByBytePermutes(const XrgbRows& rows, const XrgbTable& table)
{
    ConvertRowsByTable(rows, table);
}

#endif
