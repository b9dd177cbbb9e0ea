// Growing whole pictures the way the step scheduler does: one reset, then
// SubdivideNext until the stack is empty.
#include "engine/image_generator.h"
#include "engine/saver_random.h"
#include "palette/palette_animator.h"
#include "settings/settings_store.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

BYTE& PointAt(std::int16_t x, std::int16_t y)
{
    return ImageGenerator.pixels[static_cast<std::int32_t>(y) * ImageGenerator.stride + x];
}

// What NewImage does to the buffer and the stack, without the palette.
void ResetPicture()
{
    const std::int16_t width = SaverSettings.width;
    const std::int16_t height = SaverSettings.height;
    std::memset(ImageGenerator.pixels, 0, ImageGenerator.bufferSize);
    ImageGenerator.stackCount = 0;
    PushRect(0, 0, width, height);
    PointAt(0, 0) = static_cast<BYTE>(DrawSaverRandom() % 235);
    PointAt(width, 0) = static_cast<BYTE>(DrawSaverRandom() % 235);
    PointAt(width, height) = static_cast<BYTE>(DrawSaverRandom() % 235);
    PointAt(0, height) = static_cast<BYTE>(DrawSaverRandom() % 235);
}

void GrowPictures(benchmark::State& state)
{
    ImageGenerator = {};
    SaverSettings.width = static_cast<std::int16_t>(state.range(0));
    SaverSettings.height = static_cast<std::int16_t>(state.range(1));
    SeedSaverRandom(4242);
    if (!AllocateBuffers()) {
        state.SkipWithError("buffers could not be made");
        return;
    }
    ImageGenerator.roughnessFactor = 2.5f;

    const std::uint64_t allocationsBefore = MemoryAllocationCount();
    std::int64_t rectangles = 0;
    for (auto _ : state) {
        ResetPicture();
        while (ImageGenerator.stackCount > 0) {
            SubdivideNext();
            ++rectangles;
        }
        benchmark::DoNotOptimize(ImageGenerator.pixels[0]);
    }
    if (MemoryAllocationCount() != allocationsBefore)
        state.SkipWithError("memory was allocated after the first picture");

    const double pictures = static_cast<double>(state.iterations());
    state.counters["rectangles"] = static_cast<double>(rectangles) / pictures;
    state.counters["ns_per_rect"] = benchmark::Counter(
        static_cast<double>(rectangles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    FreeBuffers();
}

// The same with the whole set-up of every picture, the new colour scheme
// included; the first picture, which makes the buffers, is not timed.
void NewImageAndGrow(benchmark::State& state)
{
    ImageGenerator = {};
    SaverSettings = {};
    SaverSettings.width = static_cast<std::int16_t>(state.range(0));
    SaverSettings.height = static_cast<std::int16_t>(state.range(1));
    SaverSettings.Roughness = 100;
    SaverSettings.Effect = 4;
    SaverSettings.Duration = 15;
    SaverSettings.ImageDuration = 30;
    SaverSettings.Shifted = 1;
    Surface surface;
    surface.Resize(SaverSettings.width, SaverSettings.height);
    const HDC dc = CreateDeviceContext(&surface, POINT{0, 0},
                                       RECT{0, 0, SaverSettings.width, SaverSettings.height});
    SeedSaverRandom(4242);
    if (!NewImage(dc)) {
        state.SkipWithError("the first picture could not be set up");
        return;
    }

    const std::uint64_t allocationsBefore = MemoryAllocationCount();
    std::int64_t rectangles = 0;
    for (auto _ : state) {
        NewImage(dc);
        while (ImageGenerator.stackCount > 0) {
            SubdivideNext();
            ++rectangles;
        }
        benchmark::DoNotOptimize(ImageGenerator.pixels[0]);
    }
    if (MemoryAllocationCount() != allocationsBefore)
        state.SkipWithError("memory was allocated after the first picture");

    state.counters["rectangles"] =
        static_cast<double>(rectangles) / static_cast<double>(state.iterations());
    FreeBuffers();
    DestroyAnimator(ImageGenerator.paletteCtx);
    ImageGenerator.paletteCreated = 0;
    DestroyDeviceContext(dc);
}

} // namespace

BENCHMARK(GrowPictures)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMillisecond);
BENCHMARK(NewImageAndGrow)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMillisecond);
