// The palette animator on a device context: creation, steps, ticks, release.
#include "palette/palette_animator.h"
#include "palette/wave_tables.h"

#include "tests/palette/draw_counting.h"
#include "tests/support/headless_platform.h"
#include "tests/support/saver_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>
#include <vector>

// Found by argument lookup from the comparisons of std::array below.
static bool operator==(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    // The flags count too: an entry that lost PC_RESERVED is unequal even when its colour is
    // right.
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
           a.peFlags == b.peFlags;
}

namespace {

using Entries = std::array<PALETTEENTRY, animatedEntries>;

// Gives each test a small surface with its own device context and a fixed random seed. The helpers
// predict what the palette should hold after a number of steps by computing the samples anew from
// the scheme in ctx.
class PaletteAnimatorTest : public HeadlessPlatformTest {
protected:
    Surface surface;
    HDC dc = 0;
    PaletteContext* ctx = nullptr;
    std::uint32_t blocksBefore = 0;

    void SetUp() override
    {
        HeadlessPlatformTest::SetUp();
        ResetSaverRecords();
        SeedSaverRandom(1);
        surface.Resize(16, 16);
        dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 16, 16});
        // Taken once the surface and device context exist, so later differences come from the
        // animator alone.
        blocksBefore = LiveMemoryBlocks();
    }

    void TearDown() override
    {
        // The animator goes before the device context it holds. A test that destroys its animator
        // itself sets ctx to null, or this call would release it a second time.
        DestroyAnimator(ctx);
        DestroyDeviceContext(dc);
        HeadlessPlatformTest::TearDown();
    }

    // An animator with a scheme of the given effect, as the image generator sets one up.
    void Start(std::int16_t effect)
    {
        ctx = CreateAnimator(dc);
        ASSERT_NE(ctx, nullptr);
        ChooseEffect(ctx, effect);
        SetMaxFrequency(ctx, 8);
        SetDecay(ctx, 0.9f, 0.09f);
        // The scheme is drawn last, after the effect, frequency limit and decay have been set.
        NewPalette(ctx);
    }

    // Copies the animated entries only; the extra one behind them is checked separately.
    Entries Colours() const
    {
        Entries entries{};
        std::copy_n(ctx->palette->palPalEntry, animatedEntries, entries.begin());
        return entries;
    }

    // Sample n of every channel: what each channel gives with its counter at n.
    PALETTEENTRY Sample(std::int32_t n) const
    {
        // Works on a copy of the context with a scratch palette, so asking for a sample moves
        // neither the real counters nor the real colours.
        PaletteBlock scratch{};
        PaletteContext probe = *ctx;
        probe.palette = &scratch;
        probe.counterRed = probe.counterGreen = probe.counterBlue = n;
        ComputeEntry(&probe, 0);
        return scratch.palPalEntry[0];
    }

    // Holds for a scheme that computes new samples, counted from its last NewPalette. Shifted,
    // green moves two samples a step and blue three: after 3 steps entry 10 shows red 13, green 16
    // and blue 19, and the counters stand at 238, 241 and 244.
    void ExpectSamplesMovedBy(int steps, bool shifted)
    {
        int green = shifted ? 2 * steps : steps;
        int blue = shifted ? 3 * steps : steps;
        for (int i = 0; i < animatedEntries; ++i) {
            const PALETTEENTRY& entry = ctx->palette->palPalEntry[i];
            EXPECT_EQ(entry.peRed, Sample(i + steps).peRed) << i;
            EXPECT_EQ(entry.peGreen, Sample(i + green).peGreen) << i;
            EXPECT_EQ(entry.peBlue, Sample(i + blue).peBlue) << i;
            EXPECT_EQ(entry.peFlags, PC_RESERVED) << i;
        }
        // Each counter names the next sample to compute, one past the sample shown in the last
        // entry.
        EXPECT_EQ(ctx->counterRed, animatedEntries + steps);
        EXPECT_EQ(ctx->counterGreen, animatedEntries + green);
        EXPECT_EQ(ctx->counterBlue, animatedEntries + blue);
    }
};

using Colour = std::tuple<BYTE, BYTE, BYTE>;

// Drops the flags, so that palette entries and system entries compare by colour alone.
Colour ColourOf(const PALETTEENTRY& entry)
{
    return Colour{entry.peRed, entry.peGreen, entry.peBlue};
}

// The colours of the system entries that realized palettes hold, sorted.
std::vector<Colour> HeldSystemColours()
{
    // Sorted because the system slots need not follow the order of the palette. Duplicates stay
    // in, so a colour used twice must also be held twice.
    const SystemPalette& system = TheSystemPalette();
    std::vector<Colour> colours;
    for (int i = 0; i < systemPaletteSize; ++i)
        if (system.taken[i])
            colours.push_back(ColourOf(system.entries[i]));
    std::sort(colours.begin(), colours.end());
    return colours;
}

std::vector<Colour> SortedColours(const PaletteBlock& block)
{
    std::vector<Colour> colours;
    for (int i = 0; i < animatedEntries; ++i)
        colours.push_back(ColourOf(block.palPalEntry[i]));
    std::sort(colours.begin(), colours.end());
    return colours;
}

} // namespace

TEST_F(PaletteAnimatorTest, CreationBuildsABlackReservedPaletteWithStartValues)
{
    ctx = CreateAnimator(dc);
    ASSERT_NE(ctx, nullptr);
    // One block for the record and one for the palette.
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore + 2);
    EXPECT_NE(ctx->recordMemory, 0);
    EXPECT_NE(ctx->paletteMemory, 0);
    EXPECT_NE(PaletteAnimator.paletteHandle, 0);
    EXPECT_EQ(ctx->hdc, dc);
    EXPECT_EQ(ctx->animate, 1);
    EXPECT_EQ(ctx->shifted, 1);
    EXPECT_EQ(ctx->lifetime, 15000);
    EXPECT_EQ(ctx->deadline, 0u);
    EXPECT_EQ(ctx->nextStep, 0u);
    EXPECT_EQ(ctx->maxFreq, 0);
    // The OR is 0 only if all four fields are 0.
    EXPECT_EQ(ctx->decay | ctx->stripes | ctx->spikes | ctx->rotateOnly, 0);
    // Comparing the bits demands the exact floats: 0.5 here, and the float nearest to 0.4 below.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ctx->decayBase), 0x3F000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ctx->decaySpread), 0x3ECCCCCDu);

    const PaletteBlock& block = *ctx->palette;
    EXPECT_EQ(block.palVersion, 0x300);
    EXPECT_EQ(block.palNumEntries, 235);
    for (int i = 0; i < animatedEntries; ++i)
        EXPECT_EQ(block.palPalEntry[i], (PALETTEENTRY{0, 0, 0, PC_RESERVED})) << i;
    EXPECT_EQ(block.palPalEntry[animatedEntries], (PALETTEENTRY{0, 0, 0, 0}));

    DestroyAnimator(ctx);
    ctx = nullptr;
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
    EXPECT_EQ(PaletteAnimator.paletteHandle, 0);
}

TEST_F(PaletteAnimatorTest, BlocksThatCannotBeHadGiveNoAnimatorAndLeakNothing)
{
    for (int skip : {0, 1}) { // the record, then the palette block
        // The skip count lets that many allocations through before one fails. With 1 the record is
        // already allocated when the palette block fails, so it must be given back.
        InjectFailure(Failure::GlobalAlloc, skip, 1);
        EXPECT_EQ(CreateAnimator(dc), nullptr) << skip;
        EXPECT_EQ(LiveMemoryBlocks(), blocksBefore) << skip;
        EXPECT_EQ(PaletteAnimator.paletteHandle, 0) << skip;
    }
}

TEST_F(PaletteAnimatorTest, FirstTickStepsAndTheNextWaitsForTheDelay)
{
    Start(2);
    // nextStep starts at 0, so the first tick is due at once. The clock reads 1000 here, which
    // puts the next step at 1000 + 50.
    AnimatorTick(ctx, 50);
    EXPECT_EQ(ctx->counterRed, 236);
    EXPECT_EQ(ctx->nextStep, 1050u);

    AnimatorTick(ctx, 50);
    AdvanceVirtualClock(50);
    // The clock now equals nextStep, 1050, and that is still too early: a step needs a later time.
    AnimatorTick(ctx, 50);
    EXPECT_EQ(ctx->counterRed, 236);
    EXPECT_EQ(ctx->nextStep, 1050u);

    AdvanceVirtualClock(1);
    AnimatorTick(ctx, 50);
    EXPECT_EQ(ctx->counterRed, 237);
    // Counted from the time of the step, 1051 + 50, not from the missed mark of 1050.
    EXPECT_EQ(ctx->nextStep, 1101u);
}

TEST_F(PaletteAnimatorTest, StepsMoveTheSamplesTowardEntryZero)
{
    for (bool shifted : {true, false}) {
        Start(1); // stripes on, no ramp
        ctx->shifted = shifted ? 1 : 0;
        AnimateStep(ctx);
        // Shifted: entry 0 shows red 1, green 2, blue 3; entry 234 red 235, green 236, blue 237.
        ExpectSamplesMovedBy(1, shifted);
        EXPECT_EQ(ctx->palette->palPalEntry[animatedEntries], (PALETTEENTRY{0, 0, 0, 0}));
        AnimateStep(ctx);
        AnimateStep(ctx);
        // The moves add up from the start of the scheme, so this is three steps in all, not two
        // more.
        ExpectSamplesMovedBy(3, shifted);
        DestroyAnimator(ctx);
        ctx = nullptr;
    }
}

TEST_F(PaletteAnimatorTest, RampedSchemeOnlyRotatesAndComesBackAfter235Steps)
{
    Start(0);
    ASSERT_EQ(ctx->rotateOnly, 1);
    ASSERT_EQ(ctx->shifted, 1);
    Entries start = Colours();
    AnimateStep(ctx);
    Entries moved = Colours();
    // Each entry takes the colour of the one after it, and entry 234 takes the old entry 0.
    for (int i = 0; i < animatedEntries; ++i)
        EXPECT_EQ(moved[i], start[(i + 1) % animatedEntries]) << i;
    // Starts at 1 because one step has already been made, which gives 235 in total.
    for (int step = 1; step < animatedEntries; ++step)
        AnimateStep(ctx);
    EXPECT_EQ(Colours(), start);
    // Rotation reuses the colours present and computes no samples, so the counters stay where the
    // scheme left them, even though shifted is on.
    EXPECT_EQ(ctx->counterRed, 235);
    EXPECT_EQ(ctx->counterGreen, 235);
    EXPECT_EQ(ctx->counterBlue, 235);
}

TEST_F(PaletteAnimatorTest, ZeroLifetimeDrawsASchemeAtEveryLaterMillisecond)
{
    Start(2);
    ctx->lifetime = 0;
    NewPalette(ctx);
    SeedSaverRandom(99);
    AnimateStep(ctx); // the same millisecond as the scheme: no new one
    EXPECT_EQ(DrawsSinceSeed(99), 0);
    for (int ms = 1; ms <= 5; ++ms) {
        auto seed = static_cast<std::uint16_t>(100 + ms);
        // Reseeding just before the step lets DrawsSinceSeed count the draws of that step alone.
        SeedSaverRandom(seed);
        AdvanceVirtualClock(1);
        AnimateStep(ctx); // a new scheme (effect, wave, seven parameters), shown moved by one place
        EXPECT_GE(DrawsSinceSeed(seed), 1 + 1 + 7);
        EXPECT_EQ(ctx->deadline, GetTickCount());
        // A new scheme starts its counters afresh, so the samples have moved by one place however
        // many milliseconds have passed.
        ExpectSamplesMovedBy(1, true);

        SeedSaverRandom(seed);
        AnimateStep(ctx);
        // The deadline is now the present millisecond, which has not yet passed, so a second step
        // keeps the scheme.
        EXPECT_EQ(DrawsSinceSeed(seed), 0);
        ExpectSamplesMovedBy(2, true);
    }
}

TEST_F(PaletteAnimatorTest, DeviceWithoutPalettesRunsItsFirstStepOnly)
{
    // Set before Start and lasting, so the device lacks palettes from creation on.
    InjectFailure(Failure::PaletteDevice, 0, -1);
    Start(2);
    Entries before = Colours();
    std::uint32_t version = TheSystemPalette().version;
    AnimatorTick(ctx, 10);
    // The first tick switches animation off but still carries out its own step.
    EXPECT_EQ(ctx->animate, 0);
    ExpectSamplesMovedBy(1, true);
    EXPECT_NE(Colours(), before);
    EXPECT_GT(TheSystemPalette().version, version); // shown once
    EXPECT_EQ(HeldSystemColours(), SortedColours(*ctx->palette));
    version = TheSystemPalette().version;

    Entries firstStep = Colours();
    ctx->lifetime = 0; // an expired scheme is not redrawn either
    for (int tick = 0; tick < 3; ++tick) {
        // 11 ms exceeds the delay of 10, so each of these ticks is due. nextStep moves on although
        // no colour, counter or draw changes.
        AdvanceVirtualClock(11);
        SeedSaverRandom(5);
        AnimatorTick(ctx, 10);
        EXPECT_EQ(DrawsSinceSeed(5), 0);
        EXPECT_EQ(ctx->nextStep, GetTickCount() + 10);
    }
    EXPECT_EQ(Colours(), firstStep);
    EXPECT_EQ(ctx->counterRed, 236);
    EXPECT_EQ(TheSystemPalette().version, version);
}

TEST_F(PaletteAnimatorTest, StepsShowTheColoursAndReleaseRestoresTheScreen)
{
    // Taken before the animator exists, as the state that its release must bring back.
    SystemPalette before = TheSystemPalette();
    Start(4);
    EXPECT_EQ(HeldSystemColours().size(), 235u); // realized, still black
    std::uint32_t version = TheSystemPalette().version;
    // A running total rather than the live blocks, so even a block allocated and freed within a
    // step would show.
    std::uint64_t allocations = MemoryAllocationCount();
    AnimateStep(ctx);
    EXPECT_GT(TheSystemPalette().version, version);
    EXPECT_EQ(HeldSystemColours(), SortedColours(*ctx->palette));
    NewPalette(ctx);
    AnimateStep(ctx);
    EXPECT_EQ(MemoryAllocationCount(), allocations); // nothing after creation

    DestroyAnimator(ctx);
    ctx = nullptr;
    EXPECT_EQ(TheSystemPalette().taken, before.taken);
    for (int i = 0; i < systemPaletteSize; ++i)
        EXPECT_EQ(TheSystemPalette().entries[i], before.entries[i]) << i;
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
}
