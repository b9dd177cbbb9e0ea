// Replays of the saver's random source, to count and predict draws in tests.
#pragma once

#include "random/saver_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The first `count` draws that follow `seed`, without touching the source.
inline std::vector<int> DrawsAfterSeed(std::uint16_t seed, int count)
{
    SaverRandomState saved = SaverRandom;
    SeedSaverRandom(seed);
    std::vector<int> draws;
    for (int n = 0; n < count; ++n)
        draws.push_back(DrawSaverRandom());
    SaverRandom = saved;
    return draws;
}

// How many draws lead from `seed` to the source's present state (-1: none
// within a million).
inline int DrawsSinceSeed(std::uint16_t seed)
{
    SaverRandomState saved = SaverRandom;
    SeedSaverRandom(seed);
    for (int n = 0; n <= 1000000; ++n) {
        if (SaverRandom.state == saved.state) {
            SaverRandom = saved;
            return n;
        }
        DrawSaverRandom();
    }
    SaverRandom = saved;
    return -1;
}

// The first seed whose first `count` draws satisfy `wanted`.
template <typename Predicate> std::uint16_t SeedWhere(int count, Predicate wanted)
{
    for (std::uint32_t seed = 0; seed <= 0xFFFF; ++seed)
        if (wanted(DrawsAfterSeed(static_cast<std::uint16_t>(seed), count)))
            return static_cast<std::uint16_t>(seed);
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

// Sets the source so that its next draw returns `value` (0..32767), by
// running the congruence backward from a state that yields it.
inline void ArrangeNextDraw(int value)
{
    const std::uint32_t multiplier = 214013u;
    std::uint32_t inverse = multiplier; // Newton's iteration for the inverse mod 2^32
    for (int n = 0; n < 5; ++n)
        inverse *= 2u - multiplier * inverse;
    auto next = static_cast<std::uint32_t>(value) << 16;
    SaverRandom.state = (next - 2531011u) * inverse;
}
