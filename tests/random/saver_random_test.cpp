/*
 * Seeds the generator with 0 and pins its first three draws, each following from the last state.
 */
#include "random/saver_random.h"

#include <gtest/gtest.h>

TEST(SaverRandom, DrawsFollowTheLinearCongruence)
{
    SeedSaverRandom(0);
    // state = 2531011 -> 38; then 2531011 * 214013 + 2531011 mod 2^32.
    EXPECT_EQ(DrawSaverRandom(), 38);
    EXPECT_EQ(DrawSaverRandom(), 7719);
    EXPECT_EQ(DrawSaverRandom(), 21238);
}
