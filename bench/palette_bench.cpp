// One palette step and one new colour scheme, typical and worst case.
#include "palette/palette_animator.h"
#include "palette/wave_tables.h"
#include "random/saver_random.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr std::int16_t screenWidth = 1024;
constexpr std::int16_t screenHeight = 768;

// An animator on a screen-sized device context, its scheme of `effect`.
struct BenchAnimator {
    // The device context is given this surface's address, so an animator must stay where it was
    // built; a copy would also release the same handles twice.
    Surface surface;
    HDC dc = 0;
    PaletteContext* ctx = nullptr;

    explicit BenchAnimator(std::int16_t effect)
    {
        UseVirtualClock(1000);
        SetScreenSize(screenWidth, screenHeight);
        ResetSystemPalette();
        surface.Resize(screenWidth, screenHeight);
        dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, screenWidth, screenHeight});
        SeedSaverRandom(1);
        ctx = CreateAnimator(dc);
        ChooseEffect(ctx, effect);
        SetMaxFrequency(ctx, 15);
        SetDecay(ctx, 0.9f, 0.09f);
        NewPalette(ctx);
    }
    ~BenchAnimator()
    {
        // The animator goes before the device context it was created on. The surface, being a
        // member, is destroyed after this body and so outlives both.
        DestroyAnimator(ctx);
        DestroyDeviceContext(dc);
    }
};

// The draws that follow `seed`: shape, 70 for the levels, spike count, passes.
bool GivesWorstWave(std::uint16_t seed)
{
    SeedSaverRandom(seed);
    bool randomLevels = DrawSaverRandom() % 5 == 1;
    for (int n = 0; n < 71; ++n)
        DrawSaverRandom();
    // The draw gives 95 only for a remainder of 47: 47 + 48 = 95. The 71 draws skipped above are
    // the 70 levels and the spike count, so this check holds only while NewPalette draws in that
    // same order.
    bool mostPasses = DrawSaverRandom() % 48 + 48 == 95;
    return randomLevels && mostPasses;
}

bool GivesSineWave(std::uint16_t seed)
{
    SeedSaverRandom(seed);
    return DrawSaverRandom() % 5 == 2;
}

// Tries seeds upwards from 0. At least one must satisfy `wanted`, since the seed wraps from 65535
// to 0 and the search would not end. It leaves the random source part-way through a sequence, so
// callers seed again.
std::uint16_t FirstSeedWhere(bool (*wanted)(std::uint16_t))
{
    std::uint16_t seed = 0;
    while (!wanted(seed))
        ++seed;
    return seed;
}

void BM_PaletteStep(benchmark::State& state)
{
    BenchAnimator animator(2);
    animator.ctx->lifetime = 0x7FFFFFFF;
    NewPalette(animator.ctx);
    // Counted from here, so the allocations of the set-up are left out.
    const std::uint64_t allocationsBefore = MemoryAllocationCount();
    for (auto _ : state)
        AnimateStep(animator.ctx);
    benchmark::DoNotOptimize(animator.ctx->palette->palPalEntry[0]);
    if (MemoryAllocationCount() != allocationsBefore)
        state.SkipWithError("a step allocated memory");
}
BENCHMARK(BM_PaletteStep)->Unit(benchmark::kMicrosecond);

// A sine wave without spikes or ramp: the cheapest scheme, 705 channels.
void BM_NewSchemeSine(benchmark::State& state)
{
    BenchAnimator animator(2);
    std::uint16_t seed = FirstSeedWhere(GivesSineWave);
    for (auto _ : state) {
        // Seeding within the loop makes every iteration draw the same scheme; otherwise only the
        // first would be sure to be a sine wave.
        SeedSaverRandom(seed);
        NewPalette(animator.ctx);
    }
}
BENCHMARK(BM_NewSchemeSine)->Unit(benchmark::kMicrosecond);

// Random levels (96 passes) followed by spikes with 95 passes.
void BM_NewSchemeWorstWave(benchmark::State& state)
{
    BenchAnimator animator(3);
    std::uint16_t seed = FirstSeedWhere(GivesWorstWave);
    const std::uint64_t allocationsBefore = MemoryAllocationCount();
    for (auto _ : state) {
        SeedSaverRandom(seed);
        NewPalette(animator.ctx);
    }
    if (MemoryAllocationCount() != allocationsBefore)
        state.SkipWithError("a new scheme allocated memory");
    state.counters["seed"] = seed;
}
BENCHMARK(BM_NewSchemeWorstWave)->Unit(benchmark::kMicrosecond);

} // namespace
