// The cost of one palette step on the real display: the table made again
// and every pixel converted through it, straight into the window's pixels.
// Measured against a plain copy of the finished XRGB frame, the floor that
// any presentation pays. Every size reports ns per pixel.
#include "bench/heap_allocations.h"
#include "platform/display/sdl_present.h"

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), pixels * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    SetPixelCounters(state, static_cast<std::int64_t>(pixels));
}

void ConvertFrameAfterPaletteStep(benchmark::State& state)
{
    const auto width = static_cast<std::int16_t>(state.range(0));
    const auto height = static_cast<std::int16_t>(state.range(1));
    Surface surface = CloudLikeSurface(width, height);
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height);
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        StepPalette(palette);
        const XrgbTable table = MakeXrgbTable(palette);
        ConvertToXrgb(surface, table, RECT{0, 0, width, height}, target.data(),
                      static_cast<std::size_t>(width) * sizeof(std::uint32_t));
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
    for (auto _ : state) {
        StepPalette(palette);
        const XrgbTable table = MakeXrgbTable(palette);
        if (!PresentToWindow(window, POINT{0, 0}, surface, table, RECT{0, 0, width, height})) {
            state.SkipWithError(SDL_GetError());
            break;
        }
    }
    SetPixelCounters(state, std::int64_t{width} * height);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

void FrameSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(CopyRgbFrame)->Apply(FrameSizes);
BENCHMARK(ConvertFrameAfterPaletteStep)->Apply(FrameSizes);
BENCHMARK(PresentFrameToSdlWindow)->Apply(FrameSizes)->UseRealTime();
