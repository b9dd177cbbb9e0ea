// The display's hot paths at 1920 x 1080: showing the saver's picture with
// SetDIBitsToDevice, and turning the 8-bit surface into the XRGB frame a
// backend presents, against a plain copy of such a frame.
#include "platform/gdi/gdi.h"
#include "platform/gdi/present.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int16_t frameWidth = 1920;
constexpr std::int16_t frameHeight = 1080;
constexpr int paletteEntries = 235;

// Laid out like LOGPALETTE, whose own array is declared with one entry, but with room for the full
// palette. It is cast to LOGPALETTE, so field order and sizes must match.
struct PaletteBlock {
    WORD palVersion = 0x300;
    WORD palNumEntries = paletteEntries;
    PALETTEENTRY palPalEntry[paletteEntries]{};
};

// With DIB_PAL_COLORS the colour table after the header holds 16-bit indices into the DC's palette
// instead of RGB values, so the WORD table must follow the header directly.
struct DibBlock {
    BITMAPINFOHEADER header{};
    WORD table[paletteEntries]{};
};

// A screen-sized surface and DC with a realized 235-entry reserved palette.
struct Screen {
    Surface surface;
    HDC dc = 0;
    HPALETTE palette = 0;

    Screen()
    {
        // Starts from a fresh system palette, so what one benchmark realized does not carry over
        // into the next.
        ResetSystemPalette();
        surface.Resize(frameWidth, frameHeight);
        dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, frameWidth, frameHeight});
        PaletteBlock block;
        for (int i = 0; i < paletteEntries; ++i)
            block.palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_RESERVED};
        palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&block));
        SelectPalette(dc, palette, FALSE);
        // Realizing works on the palette selected into the DC, so it comes after SelectPalette.
        RealizePalette(dc);
    }
    ~Screen()
    {
        // The palette has to leave the DC before it is deleted. The DC goes next, while the
        // surface it draws on still exists, since members are destroyed after this body.
        SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), FALSE);
        DeleteObject(palette);
        DestroyDeviceContext(dc);
    }
};

// Repeatable indices below 235, so each fits the tables here. Neighbours differ by 7 modulo 235:
// pixel 34 gives 238 % 235 = 3. Pixel 1920, the start of the second row, gives 13441 % 235 = 46.
std::vector<BYTE> PicturePixels(std::size_t count)
{
    std::vector<BYTE> pixels(count);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<BYTE>((i * 7 + i / 1920) % paletteEntries);
    return pixels;
}

void BM_SetDIBitsToDevice(benchmark::State& state)
{
    Screen screen;
    DibBlock dib;
    // clang-format off
    dib.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), frameWidth, frameHeight, 1, 8, BI_RGB,
                                  0, 0, 0, paletteEntries, 0};
    // clang-format on
    for (int i = 0; i < paletteEntries; ++i)
        dib.table[i] = static_cast<WORD>(i);
    // DIB rows are padded to four bytes; 1920 is a multiple of four, so width times height is the
    // full size. Another width might need padding.
    std::vector<BYTE> bits = PicturePixels(std::size_t{frameWidth} * frameHeight);
    for (auto _ : state) {
        std::int16_t lines = SetDIBitsToDevice(
            screen.dc, 0, 0, frameWidth, frameHeight, 0, 0, 0, frameHeight, bits.data(),
            reinterpret_cast<const BITMAPINFO*>(&dib), DIB_PAL_COLORS);
        // Keeps the compiler from dropping the call's result, while ClobberMemory makes it treat
        // the written pixels as read.
        benchmark::DoNotOptimize(lines);
        benchmark::ClobberMemory();
    }
    // Counts one byte per pixel, 2,073,600 per call; the XRGB benchmarks count four, so compare
    // times rather than byte rates.
    state.SetBytesProcessed(state.iterations() * std::int64_t{frameWidth} * frameHeight);
}
BENCHMARK(BM_SetDIBitsToDevice)->Unit(benchmark::kMillisecond);

// One presented frame: the table made afresh (the palette moves at every
// step) and the whole surface converted.
void BM_PresentXrgb(benchmark::State& state)
{
    Screen screen;
    // Sized from the surface's own buffer, so the assignment keeps its length. These bytes index
    // the system palette directly, without a DIB colour table between.
    std::vector<BYTE> picture = PicturePixels(screen.surface.pixels.size());
    screen.surface.pixels.assign(picture.begin(), picture.end());
    std::vector<std::uint32_t> frame(std::size_t{frameWidth} * frameHeight);
    for (auto _ : state) {
        XrgbTable table = MakeXrgbTable(TheSystemPalette());
        // The last argument is the target's row length in bytes, 1920 * 4 = 7680, not in pixels.
        ConvertToXrgb(screen.surface, table, RECT{0, 0, frameWidth, frameHeight}, frame.data(),
                      std::size_t{frameWidth} * 4);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{frameWidth} * frameHeight * 4);
}
BENCHMARK(BM_PresentXrgb)->Unit(benchmark::kMillisecond);

// The floor: copying a finished 1920 x 1080 x 4 frame.
void BM_MemcpyXrgbFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> source(std::size_t{frameWidth} * frameHeight, 0x00123456);
    // Filled with zeros here, so the target's memory is already touched before timing starts.
    std::vector<std::uint32_t> frame(source.size());
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), source.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{frameWidth} * frameHeight * 4);
}
BENCHMARK(BM_MemcpyXrgbFrame)->Unit(benchmark::kMillisecond);

} // namespace
