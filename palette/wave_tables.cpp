/*
 * Builds the 2048-entry waves from which the palette colours are sampled. SineTable is computed
 * once at start-up, while WaveTable holds zeros until RegenerateWave fills it with a triangle,
 * smoothed random levels or a copy of the sine, and may then add spikes. Every shape stays within
 * 16383 either way, which callers rely on when they reduce a value to a byte.
 */
#include "palette/wave_tables.h"

#include "random/saver_random.h"

#include <cassert>
#include <cmath>

namespace {

constexpr int lastIndex = waveLength - 1;
constexpr int sineAmplitude = 16382;
constexpr int waveLimit = 16383;

constexpr int triangleStep = 31;

constexpr int levelWidth = 60;
constexpr int levelMagnitudes = 16383;
constexpr int levelSmoothingPasses = 96;
constexpr int levelSmoothingTop = 2045;

constexpr int spikeCountBase = 48;
constexpr int spikeCountRange = 128;
constexpr int spikePassesBase = 48;
constexpr int spikePassesRange = 48;
constexpr int spikePositionBase = 2;
constexpr int spikePositionRange = 2044;
constexpr int spikeValues = 16383;
constexpr int spikeSmoothingTop = 2046;

constexpr int waveShapes = 5;

// The table is the rounded formula with pi taken as 3.1415927; that value
// (not the true pi) is what makes entry 1967 come out as -3980.
Wave BuildSineTable()
{
    const double pi = 3.1415927;
    Wave table{};
    for (int k = 0; k < waveLength; ++k) {
        // Counting from k + 1 puts the peak, 16382, at entry 511 and the closing zero at entry
        // 2047.
        double angle = 2.0 * pi * (k + 1) / waveLength;
        table[k] = static_cast<std::int16_t>(std::lround(sineAmplitude * std::sin(angle)));
    }
    return table;
}

int Draw(int n)
{
    return DrawSaverRandom() % n;
}

} // namespace

const Wave SineTable = BuildSineTable();
Wave WaveTable{};

void RegenerateWave(std::int16_t withSpikes)
{
    // Three of the five outcomes copy the sine.
    switch (Draw(waveShapes)) {
    case 0:
        FillTriangle();
        break;
    case 1:
        FillRandomLevels();
        break;
    default:
        WaveTable = SineTable;
        break;
    }
    if (withSpikes)
        AddSpikes();
}

void FillTriangle()
{
    std::int32_t v = 0;
    std::int32_t step = triangleStep;
    for (int i = 0; i < waveLength; ++i) {
        WaveTable[i] = static_cast<std::int16_t>(v);
        v += step;
        // Clamping makes the turns exact: entry 528 is 16368, the next sum 16399 becomes 16383 at
        // entry 529, and entry 530 is 16352.
        if (v >= waveLimit) {
            v = waveLimit;
            step = -step;
        } else if (v <= -waveLimit) {
            v = -waveLimit;
            step = -step;
        }
    }
}

void FillRandomLevels()
{
    int level = 0;
    for (int i = 0; i < waveLength; ++i) {
        // Makes 35 levels, the last only 8 entries long (2040..2047).
        if (i % levelWidth == 0) {
            int sign = DrawSaverRandom();
            int magnitude = Draw(levelMagnitudes);
            level = (sign % 2 == 1) ? -magnitude : magnitude;
        }
        WaveTable[i] = static_cast<std::int16_t>(level);
    }
    // The first entry takes the last level so that the wave closes.
    WaveTable[0] = WaveTable[lastIndex];
    for (int pass = 0; pass < levelSmoothingPasses; ++pass)
        SmoothWave(levelSmoothingTop);
}

void AddSpikes()
{
    int count = Draw(spikeCountRange) + spikeCountBase;
    int passes = Draw(spikePassesRange) + spikePassesBase;
    for (int n = 0; n < count; ++n) {
        // g is 2..2045, so the three writes stay within 1..2046 and leave both end entries alone.
        int g = Draw(spikePositionRange) + spikePositionBase;
        auto value = static_cast<std::int16_t>(Draw(spikeValues));
        WaveTable[g - 1] = value;
        WaveTable[g] = value;
        WaveTable[g + 1] = value;
    }
    for (int pass = 0; pass < passes; ++pass)
        SmoothWave(spikeSmoothingTop);
}

// Downward and in place: entry i + 1 is already this pass's value, entry
// i - 1 still the previous one. Entries 0 and 2047 never change.
void SmoothWave(int top)
{
    assert(top >= 0 && top <= waveLength - 2);
    for (int i = top; i >= 1; --i) {
        // A mean cannot exceed its inputs, so the limit holds. With 300 at entry 2 among zeros and
        // top = 3, entries 3, 2 and 1 become 100, 133 and 44.
        std::int32_t sum = WaveTable[i - 1] + WaveTable[i] + WaveTable[i + 1];
        WaveTable[i] = static_cast<std::int16_t>(sum / 3);
    }
}
