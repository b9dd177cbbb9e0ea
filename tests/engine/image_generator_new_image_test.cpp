/*
 * Checks what NewImage sets up for one picture: the palette animator, the roughness factor, the
 * times, the pixel buffers with their corner seeds and the first rectangle to subdivide. The
 * fixture fills in the settings and a 64 x 48 device context, a test changes what it needs, calls
 * NewImage and then reads the ImageGenerator record. Since the random state is shared and can be
 * run forwards or backwards, expected values come from replaying or undoing draws. The failure
 * tests inject allocation errors and count live memory blocks to see what was kept, given back and
 * tried again.
 */
#include "engine/image_generator.h"

#include "palette/palette_animator.h"
#include "tests/engine/image_generator_fixture.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

class NewImageTest : public ImageGeneratorTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the saver's records, so the settings below must be written after
        // it.
        ImageGeneratorTest::SetUp();
        surface.Resize(64, 48);
        dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 64, 48});
        SaverSettings.width = 64;
        SaverSettings.height = 48;
        SaverSettings.Roughness = 50;
        SaverSettings.ImageDuration = 30;
        SaverSettings.Duration = 15;
        SaverSettings.Speed = 40;
        SaverSettings.Effect = 4;
        SaverSettings.Shifted = 1;
    }

    void TearDown() override
    {
        // The base TearDown frees only the buffers and then compares the live blocks with
        // blocksBefore, so the animator's blocks have to go first.
        if (ImageGenerator.paletteCreated)
            DestroyAnimator(ImageGenerator.paletteCtx);
        DestroyDeviceContext(dc);
        unsetenv("NIMBREL_DEBUG");
        ImageGeneratorTest::TearDown();
    }

    static void GrowToTheEnd()
    {
        while (ImageGenerator.stackCount > 0)
            SubdivideNext();
    }

    Surface surface;
    HDC dc = 0;
};

struct DrawOrderCase {
    std::int16_t roughness;
    std::int16_t effect;
};

// Replays a new picture's draws with the animator's own calls, in the
// order the picture is to make them, and compares scheme, seeds and state.
TEST_F(NewImageTest, DrawsComeInTheOrderOfTheSetUp)
{
    // Roughness 100 costs one extra draw at the front, which shifts all later ones; the cases
    // cover runs with and without it.
    const DrawOrderCase cases[] = {{50, 0}, {100, 4}, {0, 2}, {100, 1}};
    for (const DrawOrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Roughness " << c.roughness << ", Effect " << c.effect);
        SaverSettings.Roughness = c.roughness;
        SaverSettings.Effect = c.effect;
        SeedSaverRandom(1234);
        ASSERT_EQ(NewImage(dc), TRUE);
        PaletteContext* ctx = ImageGenerator.paletteCtx;
        // Copies are needed because the replay below writes into the same context. The colours are
        // copied separately, as copying the context copies only its palette pointer.
        const PaletteContext made = *ctx;
        const PaletteBlock madeColours = *ctx->palette;
        const std::uint32_t madeState = SaverRandom.state;
        const float madeFactor = ImageGenerator.roughnessFactor;

        SeedSaverRandom(1234);
        std::int16_t r = c.roughness;
        // The remainder gives 20 to 79, which times 0.05 is a factor from 1.0 to 3.95.
        if (c.roughness == 100)
            r = static_cast<std::int16_t>(DrawSaverRandom() % 60 + 20);
        EXPECT_EQ(madeFactor, static_cast<float>(r * static_cast<double>(0.05f)));
        ChooseEffect(ctx, c.effect);
        SetMaxFrequency(ctx, static_cast<std::int16_t>(DrawSaverRandom() % 12 + 4));
        NewPalette(ctx);
        EXPECT_EQ(made.maxFreq, ctx->maxFreq);
        EXPECT_EQ(made.spikes, ctx->spikes);
        EXPECT_EQ(made.freqBlue, ctx->freqBlue);
        EXPECT_EQ(made.stripeFreq, ctx->stripeFreq);
        EXPECT_EQ(std::memcmp(&madeColours, ctx->palette, sizeof madeColours), 0);
        // Each line makes exactly one draw, so these four must stay in corner order: top row left
        // to right, then bottom right, then bottom left in grid coordinates. Seeds range from 0 to
        // 234.
        EXPECT_EQ(P(0, 0), DrawSaverRandom() % 235);
        EXPECT_EQ(P(64, 0), DrawSaverRandom() % 235);
        EXPECT_EQ(P(64, 48), DrawSaverRandom() % 235);
        EXPECT_EQ(P(0, 48), DrawSaverRandom() % 235);
        DrawSaverRandom(); // the delay draw, made though unused
        EXPECT_EQ(madeState, SaverRandom.state);
    }
}

TEST_F(NewImageTest, SetsUpTimesDelayAnimatorAndTheFirstRectangle)
{
    // The largest 16-bit setting checks that seconds become milliseconds in a wider type: 32767 *
    // 1000 = 32767000. The negative duration and speed below must pass through unclamped.
    SaverSettings.ImageDuration = 32767;
    SaverSettings.Duration = -2;
    SaverSettings.Speed = -7;
    SaverSettings.Shifted = 0;
    ImageGenerator.imageExpired = 1;
    ASSERT_EQ(NewImage(dc), TRUE);
    EXPECT_EQ(ImageGenerator.roughnessFactor, 2.5f);
    EXPECT_EQ(ImageGenerator.imageDurationMs, 32767000);
    EXPECT_EQ(ImageGenerator.stepDelay, -7);
    EXPECT_EQ(ImageGenerator.imageExpired, 0);
    EXPECT_EQ(ImageGenerator.paletteCreated, 1);
    PaletteContext* ctx = ImageGenerator.paletteCtx;
    EXPECT_EQ(ctx->lifetime, -2000);
    EXPECT_EQ(ctx->shifted, 0);
    // Comparing bit patterns pins the exact floats, where a decimal literal could hide a different
    // rounding.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ctx->decayBase), 0x3F666666u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ctx->decaySpread), 0x3DB851ECu);
    ASSERT_EQ(ImageGenerator.stackCount, 1);
    EXPECT_EQ(ImageGenerator.rectStack[0].x2, 64);
    EXPECT_EQ(ImageGenerator.rectStack[0].y2, 48);

    // A second picture takes up the changed speed but keeps the animator, hence the same context
    // pointer.
    SaverSettings.Speed = 200;
    ASSERT_EQ(NewImage(dc), TRUE);
    EXPECT_EQ(ImageGenerator.stepDelay, 200);
    EXPECT_EQ(ImageGenerator.paletteCtx, ctx);
}

TEST_F(NewImageTest, RoughnessOneHundredDrawsAFactorFromOneTo395)
{
    SaverSettings.Roughness = 100;
    // Worked through: 0 gives 20 and 1.0; 59 gives 79 and 3.95; 32767 % 60 is 7, which gives 27
    // and 1.35.
    const std::pair<std::int16_t, float> cases[] = {{0, 1.0f}, {59, 3.95f}, {32767, 1.35f}};
    for (auto [draw, factor] : cases) {
        SCOPED_TRACE(draw);
        // Choosing the next draw sets the factor only because the roughness draw is the first one
        // a new picture makes.
        SetNextDraw(draw);
        ASSERT_EQ(NewImage(dc), TRUE);
        EXPECT_EQ(ImageGenerator.roughnessFactor, factor);
    }
}

// The last draws of a set-up: the corners (0,0), (w,0), (w,h), (0,h), then
// the unused delay draw.
int CornerSeed(int corner)
{
    // Corner 0 is five draws back and corner 3 two back, so this holds only straight after
    // NewImage, before anything else draws.
    return EarlierDraw(5 - corner) % 235;
}

TEST_F(NewImageTest, CornerSeedsOfTheRightColumnShareBytesWithTheNextRow)
{
    SaverSettings.width = 640;
    SaverSettings.height = 4;
    SeedSaverRandom(99);
    ASSERT_EQ(NewImage(dc), TRUE);
    EXPECT_EQ(ImageGenerator.stride, 640);
    // A seed of 0 would look the same as a cleared byte and prove nothing, so the chosen random
    // seed must give another value.
    ASSERT_NE(CornerSeed(1), 0);
    // 640 is already a multiple of 4, so the row has no padding and x = 640 in row 0 is the byte
    // of x = 0 in row 1.
    EXPECT_EQ(ImageGenerator.pixels[640], CornerSeed(1));
    EXPECT_EQ(P(0, 1), CornerSeed(1));

    // 642 rounds the row up to 644: the corner lies in the padding.
    SaverSettings.width = 642;
    ASSERT_EQ(NewImage(dc), TRUE);
    EXPECT_EQ(ImageGenerator.stride, 644);
    ASSERT_NE(CornerSeed(1), 0);
    EXPECT_EQ(ImageGenerator.pixels[642], CornerSeed(1));
    EXPECT_EQ(P(0, 1), 0);
}

TEST_F(NewImageTest, ALaterPictureStartsFromAClearedBufferWithoutAllocating)
{
    ASSERT_EQ(NewImage(dc), TRUE);
    GrowToTheEnd();
    // Counts allocations made rather than blocks alive, since freeing and remaking the buffers
    // would leave the live count unchanged.
    const std::uint64_t allocations = MemoryAllocationCount();
    ASSERT_EQ(NewImage(dc), TRUE);
    EXPECT_EQ(MemoryAllocationCount(), allocations);

    EXPECT_EQ(P(0, 0), CornerSeed(0));
    EXPECT_EQ(P(64, 0), CornerSeed(1));
    EXPECT_EQ(P(64, 48), CornerSeed(2));
    EXPECT_EQ(P(0, 48), CornerSeed(3));
    // With the four seeds wiped, anything left over from the grown first picture shows up as a
    // nonzero byte, padding and spare rows included.
    P(0, 0) = P(64, 0) = P(64, 48) = P(0, 48) = 0;
    EXPECT_TRUE(BufferIsAllZero());
}

TEST_F(NewImageTest, ANewClientSizeMakesTheBuffersAgain)
{
    ASSERT_EQ(NewImage(dc), TRUE);
    const std::uint32_t blocks = LiveMemoryBlocks();
    SaverSettings.width = 101;
    SaverSettings.height = 30;
    ASSERT_EQ(NewImage(dc), TRUE);
    // An equal count means the old buffers were freed when the new ones were made.
    EXPECT_EQ(LiveMemoryBlocks(), blocks);
    EXPECT_EQ(ImageGenerator.stride, 104);
    // The stride is 101 rounded up to a multiple of 4, and the buffer has three rows more than the
    // height: 30 + 3.
    EXPECT_EQ(ImageGenerator.bufferSize, 104u * 33u);
    EXPECT_EQ(ImageGenerator.bitmapInfo->bmiHeader.biWidth, 101);
    EXPECT_EQ(ImageGenerator.bitmapInfo->bmiHeader.biHeight, 30);
    GrowToTheEnd();
    // This is the centre of the first rectangle, 101 / 2 and 30 / 2 rounded down.
    EXPECT_NE(P(50, 15), 0);
}

TEST_F(NewImageTest, BuffersThatCannotBeMadeLeaveNothingToGrowAndAreTriedAgain)
{
    setenv("NIMBREL_DEBUG", "1", 1);
    // The animator takes the first two global blocks of a run.
    const std::pair<Failure, int> failures[] = {{Failure::GlobalAlloc, 2},
                                                {Failure::LocalAlloc, 0}};
    // Skipping two global blocks makes the pixel buffer fail; the local failure hits the bitmap
    // description, after the pixel buffer was obtained, which must then be given back.
    for (auto [failure, skip] : failures) {
        SCOPED_TRACE(static_cast<int>(failure));
        ImageGenerator.imageExpired = 1;
        InjectFailure(failure, skip);
        testing::internal::CaptureStderr();
        EXPECT_EQ(NewImage(dc), FALSE);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not allocate buffers\n");
        EXPECT_EQ(ImageGenerator.stackCount, 0);
        EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
        EXPECT_EQ(ImageGenerator.pixels, nullptr);
        EXPECT_EQ(ImageGenerator.bitmapInfo, nullptr);
        // A failed set-up leaves the expired flag standing.
        EXPECT_EQ(ImageGenerator.imageExpired, 1);
        EXPECT_EQ(ImageGenerator.paletteCreated, 1);
        EXPECT_EQ(LiveMemoryBlocks(), blocksBefore + 2); // the animator's blocks
        ClearFailures();

        ASSERT_EQ(NewImage(dc), TRUE);
        EXPECT_EQ(ImageGenerator.stackCount, 1);
        EXPECT_EQ(LiveMemoryBlocks(), blocksBefore + 4);
        FreeBuffers();
        DestroyAnimator(ImageGenerator.paletteCtx);
        // The flag must be cleared by hand once the animator is destroyed, or the next NewImage
        // and TearDown would use the dead context. Each case thus starts with neither animator nor
        // buffers.
        ImageGenerator.paletteCreated = 0;
    }
}

TEST_F(NewImageTest, AFailedRemakeForANewSizeLeavesNoBuffers)
{
    ASSERT_EQ(NewImage(dc), TRUE);
    SaverSettings.width = 80;
    // No blocks are skipped here: the animator already exists, so the first global allocation is
    // the new pixel buffer.
    InjectFailure(Failure::GlobalAlloc);
    EXPECT_EQ(NewImage(dc), FALSE);
    EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
    EXPECT_EQ(ImageGenerator.stackCount, 0);
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore + 2);
}

TEST_F(NewImageTest, AClientAreaBeyondTheGridLimitsIsRefused)
{
    // Each case puts one side out of range and keeps the other ordinary, so width and height are
    // checked independently at both ends.
    const std::int16_t sizes[][2] = {{16385, 480}, {640, 16385}, {0, 480}, {640, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        SaverSettings.width = size[0];
        SaverSettings.height = size[1];
        EXPECT_EQ(NewImage(dc), FALSE);
        EXPECT_EQ(ImageGenerator.stackCount, 0);
        EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
    }
}

TEST_F(NewImageTest, AnAnimatorThatCannotBeMadeIsTriedAgainAtTheNextPicture)
{
    InjectFailure(Failure::GlobalAlloc);
    const std::uint32_t state = SaverRandom.state;
    EXPECT_EQ(NewImage(dc), FALSE);
    EXPECT_EQ(ImageGenerator.paletteCreated, 0);
    EXPECT_EQ(ImageGenerator.paletteCtx, nullptr);
    EXPECT_EQ(ImageGenerator.stackCount, 0);
    EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
    // An unchanged state shows that the animator is made before any draw, so a failure here uses
    // up no random numbers.
    EXPECT_EQ(SaverRandom.state, state);
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);

    // The injected failure was spent on the first call, so this one succeeds without
    // ClearFailures.
    EXPECT_EQ(NewImage(dc), TRUE);
    EXPECT_EQ(ImageGenerator.paletteCreated, 1);
}

} // namespace
