// Growing whole pictures the way the step scheduler does: one reset, then
// steps of 512 passes until the picture is complete. A rectangle is a pass,
// the dropped leaves included. The step size matters: a small rectangle is
// grown whole only when its whole subdivision fits in the step's passes.
#include "bench/heap_allocations.h"
#include "engine/image_generator.h"
#include "palette/palette_animator.h"
#include "settings/settings_store.h"
#include "random/saver_random.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int passesPerStep = 512;

std::int64_t GrowToTheEnd()
{
    std::int64_t passes = 0;
    int made = passesPerStep;
    while (made == passesPerStep) {
        made = SubdivideUpTo(passesPerStep);
        passes += made;
    }
    return passes;
}

void SetRectangleCounters(benchmark::State& state, std::int64_t rectangles)
{
    state.counters["rectangles"] =
        static_cast<double>(rectangles) / static_cast<double>(state.iterations());
    state.counters["ns_per_rect"] = benchmark::Counter(
        static_cast<double>(rectangles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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
    ImageGenerator.leavesUnder[0] = 0;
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

    const std::uint64_t blocksBefore = MemoryAllocationCount();
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    std::int64_t rectangles = 0;
    for (auto _ : state) {
        ResetPicture();
        rectangles += GrowToTheEnd();
        benchmark::DoNotOptimize(ImageGenerator.pixels[0]);
    }
    if (MemoryAllocationCount() != blocksBefore || HeapAllocationCount() != allocationsBefore)
        state.SkipWithError("memory was allocated after the first picture");

    SetRectangleCounters(state, rectangles);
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

    const std::uint64_t blocksBefore = MemoryAllocationCount();
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    std::int64_t rectangles = 0;
    for (auto _ : state) {
        NewImage(dc);
        rectangles += GrowToTheEnd();
        benchmark::DoNotOptimize(ImageGenerator.pixels[0]);
    }
    if (MemoryAllocationCount() != blocksBefore || HeapAllocationCount() != allocationsBefore)
        state.SkipWithError("memory was allocated after the first picture");

    SetRectangleCounters(state, rectangles);
    FreeBuffers();
    DestroyAnimator(ImageGenerator.paletteCtx);
    ImageGenerator.paletteCreated = 0;
    DestroyDeviceContext(dc);
}

} // namespace

BENCHMARK(GrowPictures)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NewImageAndGrow)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
