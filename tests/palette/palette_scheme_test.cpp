// The colour computations of the palette animator, on a record of the
// test's own (no device needed).
#include "palette/palette_animator.h"
#include "palette/wave_tables.h"

#include "tests/palette/draw_counting.h"
#include "tests/support/kernel_gdi.h"
#include "tests/support/saver_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Keeps a record and its palette block together, so the animator functions can be called directly:
// they read their settings from ctx and store colours through ctx.palette into block. The wave
// they sample is the shared WaveTable and the last effect is kept in the shared PaletteAnimator,
// so both are reset before each test.
class PaletteScheme : public KernelGdiTest {
protected:
    PaletteBlock block{};
    PaletteContext ctx{};

    void SetUp() override
    {
        KernelGdiTest::SetUp();
        ResetSaverRecords();
        // The virtual clock and the lifetime below fix the deadline a new scheme gets: 5000 +
        // 15000 = 20000.
        UseVirtualClock(5000);
        ctx.palette = &block;
        ctx.lifetime = 15000;
        ctx.shifted = 1;
        ctx.animate = 1;
        // Used as the modulus of a frequency draw: draw % 8 + 2 gives 2..9.
        ctx.maxFreq = 8;
        ctx.decayBase = 0.9f;
        ctx.decaySpread = 0.09f;
    }

    // One grey for every animated entry, so that after a ramp an entry's value shows directly
    // which factor was applied to it.
    void FillColours(BYTE value)
    {
        for (int i = 0; i < animatedEntries; ++i)
            block.palPalEntry[i] = PALETTEENTRY{value, value, value, PC_RESERVED};
    }
};

// What ChooseEffect decided plus how many random numbers it took. The draw count belongs to the
// comparison because later draws shift when a choice takes one more or one fewer.
struct Flags {
    std::int16_t decay;
    std::int16_t stripes;
    std::int16_t spikes;
    int draws;
    bool operator==(const Flags&) const = default;
};

Flags ChooseFrom(PaletteContext& ctx, std::uint16_t seed, std::int16_t effect)
{
    // Seeding right before the call makes DrawsSinceSeed count the draws of ChooseEffect alone.
    SeedSaverRandom(seed);
    ChooseEffect(&ctx, effect);
    return Flags{ctx.decay, ctx.stripes, ctx.spikes, DrawsSinceSeed(seed)};
}

// What the random effect must give for the draws that follow `seed`.
Flags RandomEffectFlags(std::uint16_t seed)
{
    // The parity of the first draw decides the spikes, the second picks the ramp when it leaves 1
    // modulo 6, and the third is taken for the stripes only when there is no ramp. Draws 7, 13
    // give {1, 0, 1} after two draws; draws 4, 12, 19 give {0, 1, 0} after three.
    std::vector<int> d = DrawsAfterSeed(seed, 3);
    auto spikes = static_cast<std::int16_t>(d[0] % 2);
    if (d[1] % 6 == 1)
        return Flags{1, 0, spikes, 2};
    return Flags{0, static_cast<std::int16_t>(d[2] % 6 == 1 ? 1 : 0), spikes, 3};
}

} // namespace

TEST_F(PaletteScheme, FixedEffectsDrawOnce)
{
    struct Case {
        std::int16_t effect;
        std::int16_t decay;
        std::int16_t stripes;
        int spikes; // -1: the draw decides
    };
    // Effects 0 and 1 fix ramp or stripes and leave the spikes to the draw. Effects 2 and 3 fix
    // the spikes too, yet still take one draw, so each fixed effect moves the random sequence on
    // equally.
    const Case cases[] = {{0, 1, 0, -1}, {1, 0, 1, -1}, {2, 0, 0, 0}, {3, 0, 0, 1}};
    for (const Case& c : cases) {
        for (std::uint16_t seed : {0, 1, 2, 3}) {
            int spikes = c.spikes < 0 ? DrawsAfterSeed(seed, 1)[0] % 2 : c.spikes;
            Flags expected{c.decay, c.stripes, static_cast<std::int16_t>(spikes), 1};
            EXPECT_EQ(ChooseFrom(ctx, seed, c.effect), expected)
                << "effect " << c.effect << " seed " << seed;
        }
    }
}

TEST_F(PaletteScheme, RandomEffectPicksRampOrStripesOneTimeInSix)
{
    int ramps = 0;
    int stripes = 0;
    for (std::uint16_t seed = 0; seed < 300; ++seed) {
        Flags flags = ChooseFrom(ctx, seed, 4);
        EXPECT_EQ(flags, RandomEffectFlags(seed)) << seed;
        ramps += flags.decay;
        stripes += flags.stripes;
    }
    EXPECT_GT(ramps, 0);
    EXPECT_GT(stripes, 0);
    // A ramp comes up in 1/6 of the choices and stripes in 5/6 x 1/6 = 5/36, together 11/36 or
    // about 92 of 300. The bound of 150 catches a choice made about half the time or more without
    // depending on the exact count.
    EXPECT_LT(ramps + stripes, 150);
}

TEST_F(PaletteScheme, KeepOutOfRangeAndStartEffectsActAsRandom)
{
    // -1 means keep the last effect; at program start that is 4, the random one, so it must match
    // the other values here.
    for (std::int16_t effect : {-1, 5, -2, 4, 300}) {
        // Without this, a value remembered from the previous round could decide what -1 keeps.
        PaletteAnimator = PaletteAnimatorState{}; // as at program start
        for (std::uint16_t seed = 0; seed < 60; ++seed)
            EXPECT_EQ(ChooseFrom(ctx, seed, effect), RandomEffectFlags(seed))
                << effect << " " << seed;
    }
}

TEST_F(PaletteScheme, KeepingTheEffectReusesTheLastOne)
{
    // The effect is remembered in PaletteAnimator, not in ctx, and -1 asks for it again: stripes
    // stay fixed, while the spikes are drawn anew from seed 9.
    ChooseEffect(&ctx, 1);
    auto spikes = static_cast<std::int16_t>(DrawsAfterSeed(9, 1)[0] % 2);
    EXPECT_EQ(ChooseFrom(ctx, 9, -1), (Flags{0, 1, spikes, 1}));
    EXPECT_EQ(PaletteAnimator.currentEffect, 1);
}

TEST_F(PaletteScheme, ChannelsReadTheWaveAtTheLow11BitsOfTheirIndex)
{
    struct Case {
        std::int32_t counter;
        std::int32_t freq;
        std::int32_t phase;
        int index;
        std::int16_t wave;
        BYTE channel;
    };
    // The index is (counter x freq + phase) mod 2048: 1000 x 3 + 10 = 3010 gives 962. The channel
    // is the size of the wave value divided by 64 and truncated: -16383 gives 255, -12800 gives
    // 200 and 63 gives 0.
    const Case cases[] = {
        {0, 2, 7, 7, -16383, 255},        {1000, 3, 10, 962, 16382, 255},
        {1 << 30, 4, 5, 5, -64, 1},       // the product wraps to 0
        {0x7FFFFFFF, 16, 0, 2032, 63, 0}, // (2^35 - 16) mod 2048
        {235, 15, 234, 1711, 16383, 255}, {2, 1000, 100, 2100 - 2048, -12800, 200},
    };
    for (const Case& c : cases) {
        // With a single non-zero entry, a read at a wrong index gives 0 instead of the expected
        // channel.
        WaveTable.fill(0);
        WaveTable[c.index] = c.wave;
        ctx.counterRed = c.counter;
        ctx.freqRed = c.freq;
        ctx.phaseRed = c.phase;
        ComputeRed(&ctx, 3);
        EXPECT_EQ(block.palPalEntry[3].peRed, c.channel) << c.counter << " " << c.freq;
        // The expected counter is added up unsigned because 0x7FFFFFFF + 1 would overflow a signed
        // integer; the counter has to wrap to the lowest value.
        auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.counter) + 1);
        EXPECT_EQ(ctx.counterRed, next);
    }
}

TEST_F(PaletteScheme, EachChannelUsesItsOwnCounterFrequencyAndPhase)
{
    // The three indices 5, 26 and 65 are distinct, so a channel that used another one's counter,
    // frequency or phase would miss its entry. The negative blue value also shows that the sign is
    // dropped.
    WaveTable[1 * 2 + 3] = 64 * 10;
    WaveTable[4 * 5 + 6] = 64 * 20;
    WaveTable[7 * 8 + 9] = -64 * 30;
    ctx.counterRed = 1, ctx.freqRed = 2, ctx.phaseRed = 3;
    ctx.counterGreen = 4, ctx.freqGreen = 5, ctx.phaseGreen = 6;
    ctx.counterBlue = 7, ctx.freqBlue = 8, ctx.phaseBlue = 9;
    ComputeEntry(&ctx, 100);
    const PALETTEENTRY& e = block.palPalEntry[100];
    EXPECT_EQ(e.peRed, 10);
    EXPECT_EQ(e.peGreen, 20);
    EXPECT_EQ(e.peBlue, 30);
    EXPECT_EQ(e.peFlags, PC_RESERVED);
    EXPECT_EQ(ctx.counterRed, 2);
    EXPECT_EQ(ctx.counterGreen, 5);
    EXPECT_EQ(ctx.counterBlue, 8);
}

TEST_F(PaletteScheme, StripesHalveAtMost)
{
    // A wave at full size everywhere gives 255 in each channel, so whatever is lost below comes
    // from the stripe factor alone.
    WaveTable.fill(-16383);
    ctx.stripes = 1;
    ctx.freqRed = ctx.freqGreen = ctx.freqBlue = 1;
    int brightest = 0;
    // 5..19 is the range a new scheme can draw for stripeFreq (draw % 15 + 5).
    for (std::int16_t stripeFreq = 5; stripeFreq <= 19; ++stripeFreq) {
        ctx.stripeFreq = stripeFreq;
        ctx.counterRed = ctx.counterGreen = ctx.counterBlue = 0;
        for (int n = 0; n < 2048; ++n) {
            ComputeEntry(&ctx, 0);
            brightest = std::max<int>(brightest, block.palPalEntry[0].peRed);
        }
    }
    EXPECT_EQ(brightest, 127);

    // Sine entry 510 is the maximum: 255 x 0.49997 = 127.49; entry 0 (50) gives 0.
    ctx.stripeFreq = 1;
    ctx.counterRed = 510;
    ComputeRed(&ctx, 0);
    EXPECT_EQ(block.palPalEntry[0].peRed, 127);
    ctx.counterRed = 0;
    ComputeRed(&ctx, 0);
    EXPECT_EQ(block.palPalEntry[0].peRed, 0);
    // Sine entry (3 x 700) mod 2048 = 52 holds 2652: 255 x 0.080938 = 20.64.
    ctx.stripeFreq = 3;
    ctx.counterRed = 700;
    ComputeRed(&ctx, 0);
    // Pins the table value used in the next check. The factor is half the sine's share of 16383:
    // 2652 / 16383 / 2 = 0.080938.
    EXPECT_EQ(SineTable[52], 2652);
    EXPECT_EQ(block.palPalEntry[0].peRed, 20);
}

TEST_F(PaletteScheme, RampRestartsWhenTheFactorFallsBelowTheThreshold)
{
    FillColours(200);
    // With a spread of zero the factor is the base whatever the draw gives, though the draw is
    // still taken.
    SetDecay(&ctx, 0.9f, 0.0f);
    ApplyDecayRamp(&ctx);
    EXPECT_EQ(DrawsSinceSeed(0), 1);
    std::vector<int> full;
    for (int i = 0; i < animatedEntries; ++i)
        if (block.palPalEntry[i].peRed == 200)
            full.push_back(i);
    // Entry i is scaled by 0.9 to the power i. At 109 that is about 0.0000103 and still counts; at
    // 110 it is about 0.0000093, below the threshold, so the ramp starts again at full colour
    // every 110 entries.
    EXPECT_EQ(full, (std::vector<int>{0, 110, 220}));
    // 0.9 in single precision lies just below 0.9: 200 x 0.9 truncates to 179.
    EXPECT_EQ(block.palPalEntry[1].peGreen, 179);
    EXPECT_EQ(block.palPalEntry[2].peBlue, 161);
    EXPECT_EQ(block.palPalEntry[109].peRed, 0);
    EXPECT_EQ(block.palPalEntry[111].peRed, 179);
    EXPECT_EQ(block.palPalEntry[0].peFlags, PC_RESERVED);

    // 0.99 to the power 234 is about 0.095, far above the threshold, so the ramp never restarts:
    // the values only fall or stay level, and the last one is about 24.
    FillColours(255);
    SetDecay(&ctx, 0.99f, 0.0f);
    ApplyDecayRamp(&ctx);
    EXPECT_EQ(block.palPalEntry[0].peRed, 255);
    for (int i = 1; i < animatedEntries; ++i)
        EXPECT_LE(block.palPalEntry[i].peRed, block.palPalEntry[i - 1].peRed) << i;
    EXPECT_LT(block.palPalEntry[1].peRed, 255);
    EXPECT_GT(block.palPalEntry[234].peRed, 0);
}

TEST_F(PaletteScheme, RampFactorIsOneDrawScaledOverTheSpread)
{
    struct Case {
        int draw;
        float base;
        float spread;
        BYTE entry1;
        BYTE entry2;
    };
    // The factor is d = base + spread x draw / 32767, and the entries hold 255, 255 x d and 255 x
    // d x d, truncated. For draw 0 with base 0.9 that is 229.5 and 206.55, so 229 and 206.
    const Case cases[] = {
        {32767, 0.0f, 1.0f, 255, 255},  // d rounds to 1.0
        {0, 0.0f, 1.0f, 255, 255},      // d = 0 restarts at once
        {16384, 0.0f, 1.0f, 127, 63},   // d = 0.50001526
        {32767, 0.9f, 0.09f, 252, 249}, // the image generator's range
        {0, 0.9f, 0.09f, 229, 206},
        {12345, 0.5f, 0.4f, 165, 107}, // the start values; d = 0.65070039
    };
    for (const Case& c : cases) {
        FillColours(255);
        SetDecay(&ctx, c.base, c.spread);
        // Arranged last, because ApplyDecayRamp has to be the one that takes this draw.
        ArrangeNextDraw(c.draw);
        ApplyDecayRamp(&ctx);
        EXPECT_EQ(block.palPalEntry[0].peRed, 255);
        EXPECT_EQ(block.palPalEntry[1].peRed, c.entry1) << c.draw << " " << c.base;
        EXPECT_EQ(block.palPalEntry[2].peRed, c.entry2) << c.draw << " " << c.base;
    }
}

namespace {

// Sample n of every channel: what each channel gives with its counter at n.
PALETTEENTRY SampleEntry(const PaletteContext& ctx, std::int32_t n)
{
    PaletteBlock scratch{};
    // Works on a copy with a palette of its own, since ComputeEntry moves the counters on and
    // writes a colour; the caller's record and block stay as they were. Entry 0 will do for every
    // n, because the entry number only says where the colour goes.
    PaletteContext probe = ctx;
    probe.palette = &scratch;
    probe.counterRed = probe.counterGreen = probe.counterBlue = n;
    ComputeEntry(&probe, 0);
    return scratch.palPalEntry[0];
}

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
           a.peFlags == b.peFlags;
}

std::uint16_t SineSeed()
{
    // Shape 2 copies the sine table and takes no draw beyond the one that picks it, so the
    // scheme's own parameters start at the second draw.
    return SeedWhere(1, [](const std::vector<int>& d) { return d[0] % 5 == 2; });
}

} // namespace

TEST_F(PaletteScheme, NewSchemeDrawsItsParametersAfterTheWave)
{
    std::uint16_t seed = SineSeed();
    std::vector<int> d = DrawsAfterSeed(seed, 8);
    SeedSaverRandom(seed);
    NewPalette(&ctx);
    // One draw for the wave, three for the frequencies, three for the phases and one for the
    // stripes, in that order. The record has no spikes set, so the wave takes no more.
    EXPECT_EQ(DrawsSinceSeed(seed), 8);
    EXPECT_EQ(WaveTable, SineTable);
    EXPECT_EQ(ctx.freqRed, d[1] % 8 + 2);
    EXPECT_EQ(ctx.freqGreen, d[2] % 8 + 2);
    EXPECT_EQ(ctx.freqBlue, d[3] % 8 + 2);
    EXPECT_EQ(ctx.phaseRed, d[4] % 235);
    EXPECT_EQ(ctx.phaseGreen, d[5] % 235);
    EXPECT_EQ(ctx.phaseBlue, d[6] % 235);
    EXPECT_EQ(ctx.stripeFreq, d[7] % 15 + 5);
    EXPECT_EQ(ctx.deadline, 5000u + 15000u);
    // The counters start at 0 and move on once per animated entry, which is also why entry i
    // equals sample i below.
    EXPECT_EQ(ctx.counterRed, 235);
    EXPECT_EQ(ctx.counterGreen, 235);
    EXPECT_EQ(ctx.counterBlue, 235);
    EXPECT_EQ(ctx.rotateOnly, 0);
    for (int i = 0; i < animatedEntries; ++i)
        EXPECT_TRUE(SameColour(block.palPalEntry[i], SampleEntry(ctx, i))) << i;
    // The entry just past the animated range keeps the zero flags of the fresh block, so the fill
    // stopped in time.
    EXPECT_EQ(block.palPalEntry[animatedEntries].peFlags, 0);
}

TEST_F(PaletteScheme, RampedSchemeDrawsOnceMoreAndOnlyRotates)
{
    std::uint16_t seed = SineSeed();
    ctx.decay = 1;
    SeedSaverRandom(seed);
    NewPalette(&ctx);
    // The ninth draw is the ramp's factor. The ramp starts at full colour, so entry 0 still equals
    // the plain sample.
    EXPECT_EQ(DrawsSinceSeed(seed), 9);
    EXPECT_EQ(ctx.rotateOnly, 1);
    EXPECT_TRUE(SameColour(block.palPalEntry[0], SampleEntry(ctx, 0)));

    // The same record without a ramp must lose rotateOnly again; a value left over from the ramped
    // scheme would keep it rotating.
    ctx.decay = 0;
    SeedSaverRandom(seed);
    NewPalette(&ctx);
    EXPECT_EQ(ctx.rotateOnly, 0);
}

TEST_F(PaletteScheme, DeadlineWrapsAndAZeroFrequencyBoundActsAsOne)
{
    UseVirtualClock(0xFFFFF000u);
    ctx.lifetime = 0x2000;
    for (std::int16_t bound : {0, 1}) {
        SetMaxFrequency(&ctx, bound);
        NewPalette(&ctx);
        // 0xFFFFF000 + 0x2000 passes 2^32 and leaves 0x1000 in 32 bits.
        EXPECT_EQ(ctx.deadline, 0x1000u);
        // A bound of 1 makes each frequency draw % 1 + 2 = 2. A bound of 0 has to be treated the
        // same way, as it would otherwise be a division by zero.
        EXPECT_EQ(ctx.freqRed, 2) << bound;
        EXPECT_EQ(ctx.freqGreen, 2) << bound;
        EXPECT_EQ(ctx.freqBlue, 2) << bound;
    }
}

TEST_F(PaletteScheme, NullRecordIsIgnored)
{
    SeedSaverRandom(77);
    ChooseEffect(nullptr, 1);
    SetMaxFrequency(nullptr, 5);
    SetDecay(nullptr, 0.9f, 0.09f);
    NewPalette(nullptr);
    AnimateStep(nullptr);
    AnimatorTick(nullptr, 10);
    DestroyAnimator(nullptr);
    // No call may take a draw before it notices the null, and ChooseEffect must not remember
    // effect 1 either: the last effect is still the starting value 4.
    EXPECT_EQ(DrawsSinceSeed(77), 0);
    EXPECT_EQ(PaletteAnimator.currentEffect, 4);
}
