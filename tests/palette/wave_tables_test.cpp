/*
 * Checks how the shared 2048-entry WaveTable is filled: triangle, random levels or sine, then
 * smoothing and optional spikes. The fillers all write that one table, so a test that compares two
 * results copies the first before it makes the second. Random fills are checked by seeding the
 * generator, listing the draws that follow and working out the expected values or the number of
 * draws from them. Each test starts from a reset table, and some rely on its being zero.
 */
#include "palette/wave_tables.h"

#include "tests/palette/draw_counting.h"
#include "tests/support/kernel_gdi.h"
#include "tests/support/saver_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WaveTables : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        ResetSaverRecords();
    }
};

// The first seed whose first draw picks wave shape `shape`.
std::uint16_t SeedForShape(int shape)
{
    return SeedWhere(1, [shape](const std::vector<int>& d) { return d[0] % 5 == shape; });
}

// A level takes two draws, sign first: 3 and 16390 give 16390 % 16383 = 7 and, as 3 is odd, -7.
// The modulus keeps every level within -16382..16382.
int Level(int signDraw, int magnitudeDraw)
{
    int magnitude = magnitudeDraw % 16383;
    return signDraw % 2 == 1 ? -magnitude : magnitude;
}

} // namespace

TEST_F(WaveTables, SineTableHoldsItsTellingValuesAndOneBrokenSymmetry)
{
    EXPECT_EQ(SineTable[0], 50);
    EXPECT_EQ(SineTable[1], 101);
    for (int k = 509; k <= 513; ++k)
        EXPECT_EQ(SineTable[k], 16382) << k;
    for (int k = 1533; k <= 1537; ++k)
        EXPECT_EQ(SineTable[k], -16382) << k;
    EXPECT_EQ(SineTable[1023], 0);
    EXPECT_EQ(SineTable[2047], 0);
    EXPECT_EQ(SineTable[943], 3981);
    EXPECT_EQ(SineTable[1967], -3980);
    // The second half is the first half negated, except at 943, where 3981 faces -3980. The table
    // is therefore checked as data; recomputing it from the symmetry would change that entry.
    for (int k = 0; k < 1024; ++k) {
        if (k != 943) {
            EXPECT_EQ(SineTable[k + 1024], -SineTable[k]) << k;
        }
    }
    EXPECT_EQ(*std::max_element(SineTable.begin(), SineTable.end()), 16382);
    EXPECT_EQ(*std::min_element(SineTable.begin(), SineTable.end()), -16382);
}

TEST_F(WaveTables, TriangleTurnsAtTheLimitsAndDoesNotClose)
{
    FillTriangle();
    EXPECT_EQ(WaveTable[0], 0);
    EXPECT_EQ(WaveTable[1], 31);
    // The wave climbs by 31: 528 x 31 = 16368. The next step would reach 16399, so it is held at
    // 16383 and the descent starts from there.
    EXPECT_EQ(WaveTable[528], 16368);
    EXPECT_EQ(WaveTable[529], 16383);
    EXPECT_EQ(WaveTable[530], 16352);
    EXPECT_EQ(WaveTable[1585], -16353);
    EXPECT_EQ(WaveTable[1586], -16383);
    EXPECT_EQ(WaveTable[1587], -16352);
    // From -16352 at 1587, 460 steps of 31 end at -2092, not at 0, so there is a jump where the
    // index wraps round.
    EXPECT_EQ(WaveTable[2047], -2092);
}

TEST_F(WaveTables, SmoothingTruncatesTowardZero)
{
    struct Case {
        std::int16_t left;
        std::int16_t middle;
        std::int16_t right;
        std::int16_t average;
    };
    // Truncation shows in the negative sums: -4 / 3 gives -1 and -2 / 3 gives 0, where rounding
    // down would give -2 and -1. Three times 16383 is 49149, so the sum needs more than 16 bits.
    const Case cases[] = {
        {-4, 0, 0, -1},
        {-2, 0, 0, 0},
        {4, 0, 0, 1},
        {-1, -1, -2, -1},
        {16383, 16383, 16383, 16383}, // the sum leaves the 16-bit range
        {-16383, -16383, -16383, -16383},
    };
    for (const Case& c : cases) {
        WaveTable.fill(0);
        WaveTable[0] = c.left;
        WaveTable[1] = c.middle;
        WaveTable[2] = c.right;
        SmoothWave(1);
        EXPECT_EQ(WaveTable[1], c.average) << c.left << " " << c.middle << " " << c.right;
        EXPECT_EQ(WaveTable[0], c.left);
        EXPECT_EQ(WaveTable[2], c.right);
    }
}

TEST_F(WaveTables, SmoothingRunsDownwardInPlaceAndKeepsBothEnds)
{
    WaveTable[3] = 9;
    SmoothWave(3);
    // Entry 3 becomes 3; entry 2 then sees that new 3, not the old 9.
    EXPECT_EQ(WaveTable[3], 3);
    // (0 + 0 + 3) / 3 = 1; with the old 9 it would be 3. The order of the pass is thus part of the
    // result.
    EXPECT_EQ(WaveTable[2], 1);
    EXPECT_EQ(WaveTable[1], 0);

    WaveTable.fill(0);
    WaveTable[0] = 9000;
    WaveTable[2047] = -9000;
    // 2046 is the highest entry with a right-hand neighbour. Repeated passes pull the inner
    // entries towards the two ends, which are read but not written.
    for (int pass = 0; pass < 50; ++pass)
        SmoothWave(2046);
    EXPECT_EQ(WaveTable[0], 9000);
    EXPECT_EQ(WaveTable[2047], -9000);
    EXPECT_LT(WaveTable[2046], 0);
    EXPECT_GT(WaveTable[1], 0);
}

TEST_F(WaveTables, RandomLevelsCloseTheWaveWithTheLastLevel)
{
    for (std::uint16_t seed : {0, 1, 777, 40000}) {
        std::vector<int> draws = DrawsAfterSeed(seed, 70);
        // 70 draws make 35 levels, so the last level comes from draws 68 and 69. The wave also
        // starts at that level, which avoids a jump from entry 2047 back to 0.
        int lastLevel = Level(draws[68], draws[69]);
        SeedSaverRandom(seed);
        FillRandomLevels();
        EXPECT_EQ(DrawsSinceSeed(seed), 70);
        EXPECT_EQ(WaveTable[2046], lastLevel) << seed;
        EXPECT_EQ(WaveTable[2047], lastLevel) << seed;
        EXPECT_EQ(WaveTable[0], lastLevel) << seed;
        for (std::int16_t value : WaveTable) {
            EXPECT_LE(value, 16382);
            EXPECT_GE(value, -16382);
        }
    }
}

TEST_F(WaveTables, SpikesStayInRangeAndLeaveBothEnds)
{
    for (std::uint16_t seed : {0, 5, 1234, 65535}) {
        WaveTable.fill(0);
        SeedSaverRandom(seed);
        AddSpikes();
        // The first draw sets 48..175 spikes. After it come one more draw and two per spike: a
        // first draw of 130 gives 50 spikes and 102 draws in all.
        int count = DrawsAfterSeed(seed, 1)[0] % 128 + 48;
        EXPECT_EQ(DrawsSinceSeed(seed), 2 + 2 * count) << seed;
        EXPECT_EQ(WaveTable[0], 0);
        EXPECT_EQ(WaveTable[2047], 0);
        EXPECT_GT(*std::max_element(WaveTable.begin(), WaveTable.end()), 0);
        for (std::int16_t value : WaveTable) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 16382);
        }
    }
}

TEST_F(WaveTables, RegenerationDrawsAsManyAsItsShapeNeeds)
{
    struct Case {
        int shape;
        int draws; // without spikes
    };
    // Shape 1 takes the picking draw plus 70 for its levels; the others need only the pick.
    for (Case c : {Case{0, 1}, Case{1, 71}, Case{2, 1}, Case{3, 1}, Case{4, 1}}) {
        std::uint16_t seed = SeedForShape(c.shape);
        SeedSaverRandom(seed);
        RegenerateWave(0);
        EXPECT_EQ(DrawsSinceSeed(seed), c.draws) << c.shape;

        SeedSaverRandom(seed);
        RegenerateWave(1);
        // Spikes are added after the shape, so their count comes from the first draw behind the
        // shape's own.
        int count = DrawsAfterSeed(seed, c.draws + 1)[c.draws] % 128 + 48;
        EXPECT_EQ(DrawsSinceSeed(seed), c.draws + 2 + 2 * count) << c.shape;
    }
}

TEST_F(WaveTables, ShapesAreTriangleLevelsOrSine)
{
    SeedSaverRandom(SeedForShape(0));
    RegenerateWave(0);
    Wave triangle = WaveTable;
    FillTriangle();
    EXPECT_EQ(triangle, WaveTable);

    for (int shape : {2, 3, 4}) {
        // Cleared so that the sine of the previous round cannot pass for this one's.
        WaveTable.fill(0);
        SeedSaverRandom(SeedForShape(shape));
        RegenerateWave(0);
        EXPECT_EQ(WaveTable, SineTable) << shape;
    }

    std::uint16_t seed = SeedForShape(1);
    SeedSaverRandom(seed);
    RegenerateWave(0);
    Wave levels = WaveTable;
    SeedSaverRandom(seed);
    // Takes the draw with which RegenerateWave picked the shape, so that FillRandomLevels sees the
    // same sequence.
    DrawSaverRandom();
    FillRandomLevels();
    EXPECT_EQ(levels, WaveTable);
}
