// Shared by the image generator's tests: a fixture that starts and ends
// with the saver's records and the kernel at rest, and
// helpers that choose or count draws of SaverRandom.
#pragma once

#include "engine/image_generator.h"
#include "platform/kernel/failures.h"
#include "settings/settings_store.h"
#include "random/saver_random.h"
#include "tests/support/kernel_gdi.h"
#include "tests/support/saver_records.h"

#include <gtest/gtest.h>

#include <algorithm>

// The multiplier's inverse modulo 2^32, so a test can choose the next draw.
inline std::uint32_t InverseMultiplier()
{
    std::uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return inverse;
}

inline void SetNextDraw(std::int16_t r)
{
    const std::uint32_t next = static_cast<std::uint32_t>(r) << 16;
    SaverRandom.state = (next - 2531011u) * InverseMultiplier();
}

inline std::uint32_t StateAfterDraws(std::uint32_t state, int draws)
{
    SaverRandomState saved = SaverRandom;
    SaverRandom.state = state;
    for (int i = 0; i < draws; ++i)
        DrawSaverRandom();
    std::uint32_t result = SaverRandom.state;
    SaverRandom = saved;
    return result;
}

// The draw made `back` draws ago (1: the last one), read off the state.
inline std::int16_t EarlierDraw(int back)
{
    std::uint32_t state = SaverRandom.state;
    for (int i = 1; i < back; ++i)
        state = (state - 2531011u) * InverseMultiplier();
    return static_cast<std::int16_t>((state >> 16) & 0x7FFF);
}

class ImageGeneratorTest : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        ResetSaverRecords();
        SeedSaverRandom(1);
        blocksBefore = LiveMemoryBlocks();
    }

    void TearDown() override
    {
        if (ImageGenerator.buffersAllocated)
            FreeBuffers();
        ResetSaverRecords();
        KernelGdiTest::TearDown();
        EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
    }

    void MakeGrid(std::int16_t width, std::int16_t height, float roughnessFactor = 2.5f)
    {
        SaverSettings.width = width;
        SaverSettings.height = height;
        ASSERT_TRUE(AllocateBuffers());
        ImageGenerator.roughnessFactor = roughnessFactor;
    }

    static BYTE& P(int x, int y) { return ImageGenerator.pixels[y * ImageGenerator.stride + x]; }

    static bool BufferIsAllZero()
    {
        const BYTE* begin = ImageGenerator.pixels;
        const BYTE* end = begin + ImageGenerator.bufferSize;
        return std::all_of(begin, end, [](BYTE b) { return b == 0; });
    }

    std::uint32_t blocksBefore = 0;
};
