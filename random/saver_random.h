// The one pseudo-random source of the saver. Pictures, effects, waves and
// colour schemes all draw from it, so the count and order of draws matter.
#pragma once

#include <cstdint>

struct SaverRandomState {
    std::uint32_t state;
};

extern SaverRandomState SaverRandom;

inline void SeedSaverRandom(std::uint16_t seed)
{
    SaverRandom.state = seed;
}

// One draw from a state held by the caller (a hot loop keeps it in a
// register and writes it back to SaverRandom): 0..32767.
inline std::int16_t NextSaverRandom(std::uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<std::int16_t>((state >> 16) & 0x7FFF);
}

// One draw: 0..32767.
inline std::int16_t DrawSaverRandom()
{
    return NextSaverRandom(SaverRandom.state);
}

// A draw times this is a fraction of 0..1: ~1/32767 as the single-precision
// value the arithmetic is built on, written exactly (0x38000100).
constexpr float drawScale = 0x1.0002p-15f;
