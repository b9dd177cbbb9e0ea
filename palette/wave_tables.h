// The constant sine table and the work wave that each colour scheme refills.
#pragma once

#include <array>
#include <cstdint>

constexpr int waveLength = 2048;

using Wave = std::array<std::int16_t, waveLength>;

extern const Wave SineTable;
extern Wave WaveTable;

void RegenerateWave(std::int16_t withSpikes);

// The generators, exposed for tests.
void FillTriangle();
void FillRandomLevels();
void AddSpikes();
void SmoothWave(int top);
