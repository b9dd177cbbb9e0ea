// The cost of one palette step on the real display: the table made again
// and every pixel converted through it, straight into the window's pixels,
// by either way of converting. Measured against a plain copy of the finished
// XRGB frame, the floor that any presentation pays. Every size reports ns
// per pixel.
#include "bench/heap_allocations.h"
#include "platform/display/sdl/sdl_present.h"
#include "platform/gdi/xrgb_rows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Smooth bands of neighbouring indices, as the saver's clouds have.
Surface CloudLikeSurface(std::int16_t width, std::int16_t height)
{
    Surface surface;
    surface.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double wave = std::sin(x * 0.011) * std::cos(y * 0.017) + std::sin((x + y) * 0.003);
            surface.Row(y)[x] = static_cast<BYTE>(10 + static_cast<int>(117 + 58 * wave) % 235);
        }
    }
    return surface;
}

// A palette step as the animator makes it: every free entry moves one place.
void StepPalette(SystemPalette& palette)
{
    PALETTEENTRY first = palette.entries[firstFreeEntry];
    for (int i = firstFreeEntry; i < lastFreeEntry; ++i)
        palette.entries[i] = palette.entries[i + 1];
    palette.entries[lastFreeEntry] = first;
    ++palette.version;
}

void SetPixelCounters(benchmark::State& state, std::int64_t pixelsPerFrame)
{
    const auto pixels = static_cast<double>(state.iterations() * pixelsPerFrame);
    state.counters["ns_per_pixel"] =
        benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(state.iterations() * pixelsPerFrame * 4);
}

void CopyRgbFrame(benchmark::State& state)
{
    const auto pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
    std::vector<std::uint32_t> source(pixels, 0x123456);
    std::vector<std::uint32_t> target(pixels);
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), pixels * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    if (HeapAllocationCount() != allocationsBefore)
        state.SkipWithError("the measured loop allocated memory");
    SetPixelCounters(state, static_cast<std::int64_t>(pixels));
}

// The target frames that one run of the conversion goes through: together
// larger than any cache, as the window's pixels are by the next palette step
// (the display server reads them, not we).
std::size_t ColdFrameCount(std::size_t frameBytes)
{
    constexpr std::size_t beyondCaches = std::size_t{96} << 20;
    return std::max<std::size_t>(2, beyondCaches / frameBytes + 1);
}

// Third argument: 0 the plain table look-up, 1 the byte permutes (where the
// processor has them).
void ConvertFrameAfterPaletteStep(benchmark::State& state)
{
    const auto width = static_cast<std::int16_t>(state.range(0));
    const auto height = static_cast<std::int16_t>(state.range(1));
    const bool permutes = state.range(2) != 0;
    if (permutes && !BytePermutesAvailable()) {
        state.SkipWithError("this processor has no AVX-512 VBMI");
        return;
    }
    state.SetLabel(permutes ? "byte permutes" : "table");
    Surface surface = CloudLikeSurface(width, height);
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<std::vector<std::uint32_t>> targets(ColdFrameCount(pixels * 4),
                                                    std::vector<std::uint32_t>(pixels));
    std::size_t next = 0;
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        StepPalette(palette);
        const XrgbTable table = MakeXrgbTable(palette);
        XrgbRows rows{surface.pixels.data(),
                      static_cast<std::size_t>(width),
                      targets[next].data(),
                      static_cast<std::size_t>(width) * 4,
                      width,
                      height};
        if (permutes)
            ConvertRowsByBytePermutes(rows, table);
        else
            ConvertRowsByTable(rows, table);
        next = (next + 1) % targets.size();
        benchmark::ClobberMemory();
    }
    if (HeapAllocationCount() != allocationsBefore)
        state.SkipWithError("the measured loop allocated memory");
    SetPixelCounters(state, std::int64_t{width} * height);
}

// The whole step into a window of whatever SDL video driver is there (X11
// with DISPLAY set, else SDL's in-memory driver): convert and put on screen.
void PresentFrameToSdlWindow(benchmark::State& state)
{
    const auto width = static_cast<std::int16_t>(state.range(0));
    const auto height = static_cast<std::int16_t>(state.range(1));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the backend's choice on X11
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_BORDERLESS);
    if (window == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_Quit();
        return;
    }
    state.SetLabel(SDL_GetCurrentVideoDriver());
    Surface surface = CloudLikeSurface(width, height);
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    // The first present makes the window's surface.
    bool shown = PresentToWindow(window, POINT{0, 0}, 1, surface, MakeXrgbTable(palette),
                                 RECT{0, 0, width, height});
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        StepPalette(palette);
        const XrgbTable table = MakeXrgbTable(palette);
        shown = shown &&
                PresentToWindow(window, POINT{0, 0}, 1, surface, table, RECT{0, 0, width, height});
    }
    if (!shown)
        state.SkipWithError(SDL_GetError());
    // Our code allocates nothing here (0 on SDL's in-memory driver); on X,
    // Xlib and xcb allocate small blocks for the replies to the round trips
    // that free the shared bands again (or to the XSync that SDL makes after
    // each put, without shared memory), so the count is shown, not refused.
    state.counters["heap_allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(HeapAllocationCount() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
    SetPixelCounters(state, std::int64_t{width} * height);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The setup dialog's 510 x 245 pixels shown enlarged, each a block of
// scale x scale; ns_per_pixel counts the pixels shown.
void ConvertDialogInBlocks(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    Surface surface = CloudLikeSurface(510, 245);
    SystemPalette palette = TheSystemPalette();
    const XrgbTable table = MakeXrgbTable(palette);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(510 * scale * 245 * scale));
    const std::size_t pitch = static_cast<std::size_t>(510 * scale) * sizeof(std::uint32_t);
    for (auto _ : state) {
        ConvertToXrgbInBlocks(surface, table, RECT{0, 0, 510, 245}, POINT{0, 0}, scale,
                              target.data(), pitch);
        benchmark::ClobberMemory();
    }
    SetPixelCounters(state, std::int64_t{510} * 245 * scale * scale);
}

void FrameSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({640, 480})
        ->Args({1920, 1080})
        ->Args({3840, 2160})
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(CopyRgbFrame)->Apply(FrameSizes);
BENCHMARK(ConvertFrameAfterPaletteStep)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertDialogInBlocks)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(PresentFrameToSdlWindow)->Apply(FrameSizes)->UseRealTime();
