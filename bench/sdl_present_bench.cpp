// The cost of one palette step on the real display at 1920x1080: every pixel
// goes through the system palette again. Measured against a plain copy of the
// finished RGB frame, the floor that any presentation pays.
#include "platform/display/sdl_present.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int16_t frameWidth = 1920;
constexpr std::int16_t frameHeight = 1080;

Surface CloudLikeSurface()
{
    Surface surface;
    surface.Resize(frameWidth, frameHeight);
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x)
            surface.Row(y)[x] = static_cast<BYTE>(10 + (x * 7 + y * 13 + (x ^ y)) % 235);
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

void SetFrameCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * frameWidth * frameHeight);
    state.SetBytesProcessed(state.iterations() * frameWidth * frameHeight * 4);
}

void CopyRgbFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> source(static_cast<std::size_t>(frameWidth) * frameHeight, 0x123456);
    std::vector<std::uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state);
}
BENCHMARK(CopyRgbFrame)->Unit(benchmark::kMillisecond);

void ConvertFrameAfterPaletteStep(benchmark::State& state)
{
    Surface surface = CloudLikeSurface();
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    std::vector<std::uint32_t> target(static_cast<std::size_t>(frameWidth) * frameHeight);
    for (auto _ : state) {
        StepPalette(palette);
        XrgbTable table = MakeXrgbTable(palette);
        ConvertToXrgb(surface, table, RECT{0, 0, frameWidth, frameHeight}, target.data(),
                      frameWidth * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state);
}
BENCHMARK(ConvertFrameAfterPaletteStep)->Unit(benchmark::kMillisecond);

// The whole step into a window of whatever SDL video driver is there (X11
// with DISPLAY set, else SDL's in-memory driver): convert and put on screen.
void PresentFrameToSdlWindow(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the backend's choice on X11
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, frameWidth, frameHeight, SDL_WINDOW_BORDERLESS);
    if (window == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_Quit();
        return;
    }
    state.SetLabel(SDL_GetCurrentVideoDriver());
    Surface surface = CloudLikeSurface();
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    for (auto _ : state) {
        StepPalette(palette);
        XrgbTable table = MakeXrgbTable(palette);
        if (!PresentToWindow(window, POINT{0, 0}, surface, table, RECT{0, 0, frameWidth, frameHeight})) {
            state.SkipWithError(SDL_GetError());
            break;
        }
    }
    SetFrameCounters(state);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(PresentFrameToSdlWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
