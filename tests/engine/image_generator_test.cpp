/*
 * Tests the growth of a picture and the buffers it lives in, one level below NewImage. Growth
 * takes a rectangle off a stack, fills the empty midpoints of its edges with displaced averages,
 * writes its centre and stacks its quarters; a byte of 0 counts as empty. Quarters of at most 1 x
 * 1 are only counted, in leavesUnder, so SubdivideUpTo can still account for their passes while
 * SubdivideNext passes over them. Code that touches pixels needs MakeGrid first. Small grids are
 * checked against values worked by hand, whole pictures against checksums.
 */
#include "engine/image_generator.h"

#include "tests/engine/image_generator_fixture.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

void StartWholeGrid()
{
    ImageGenerator.stackCount = 0;
    // Leaves left from an earlier growth would otherwise be counted as passes of this one.
    ImageGenerator.leavesUnder[0] = 0;
    PushRect(0, 0, SaverSettings.width, SaverSettings.height);
}

// SubdivideNext alone: the leaves' passes are not taken, the picture is the same.
void GrowWholeGrid()
{
    StartWholeGrid();
    while (ImageGenerator.stackCount > 0)
        SubdivideNext();
}

// The scheduler's way: steps of 512 passes.
void GrowWholeGridInSteps()
{
    StartWholeGrid();
    // Fewer than 512 passes means that the rectangles ran out. If they run out exactly at the end
    // of a step, one more call returns 0 and ends the loop.
    while (SubdivideUpTo(512) == 512) {
    }
}

// The rectangle count includes the leaves, since each takes a pass of its own.
struct GrowthStats {
    long rectangles = 0;
    int deepestStack = 0;
};

// The rectangles on the stack, the leaves counted where they lie.
int StackedRectangles()
{
    int count = ImageGenerator.stackCount;
    // The bound is inclusive: leavesUnder has one entry more than the stack, for leaves above the
    // top rectangle. After the first pass on a 3 x 2 grid, 2 stacked rectangles and leaves {1, 0,
    // 1} make 4.
    for (int i = 0; i <= ImageGenerator.stackCount; ++i)
        count += ImageGenerator.leavesUnder[i];
    return count;
}

// The scheduler's passes one at a time, each taking one rectangle.
GrowthStats GrowPassByPass()
{
    GrowthStats stats;
    StartWholeGrid();
    // The loop measures only after a pass, so the first rectangle is counted here; on a 1 x 1 grid
    // it is the whole depth.
    stats.deepestStack = 1;
    while (SubdivideUpTo(1) == 1) {
        ++stats.rectangles;
        stats.deepestStack = std::max(stats.deepestStack, StackedRectangles());
    }
    EXPECT_EQ(StackedRectangles(), 0);
    return stats;
}

// An empty optional means that the figure is not checked for that size.
struct GridCase {
    std::int16_t width;
    std::int16_t height;
    std::optional<long> rectangles;
    std::optional<int> deepestStack;
};

TEST_F(ImageGeneratorTest, GrowingAGridTakesItsRectangleCountAndStaysShallow)
{
    // 2 x 2 takes itself and 4 leaves, 5 in all. 3 x 3 splits into a leaf and three quarters of 5
    // passes each: 1 + 1 + 15 = 17. For 1024 x 768, ten halvings give 1 + 4 + ... + 4^10 =
    // 1398101. Each level pops one rectangle and adds four, a net 3, so the depth is 1 + 10 * 3 =
    // 31.
    const GridCase cases[] = {
        {1, 1, 1, 1},
        {2, 2, 5, std::nullopt},
        {3, 3, 17, std::nullopt},
        {640, 480, 611669, 29},
        {800, 600, 1018197, std::nullopt},
        {1024, 768, 1398101, 31},
        {1600, 1200, std::nullopt, 34},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        MakeGrid(c.width, c.height);
        GrowthStats stats = GrowPassByPass();
        if (c.rectangles) {
            EXPECT_EQ(stats.rectangles, *c.rectangles);
        }
        if (c.deepestStack) {
            EXPECT_EQ(stats.deepestStack, *c.deepestStack);
        }
        FreeBuffers();
    }
}

TEST_F(ImageGeneratorTest, AComputedMidpointIsLeftAloneAndDrawsNothing)
{
    MakeGrid(8, 8);
    // Any value but 0 marks the midpoint as computed.
    P(2, 0) = 7;
    const std::uint32_t before = SaverRandom.state;
    ComputeEdgeMidpoint(0, 0, 2, 0, 4, 0);
    EXPECT_EQ(P(2, 0), 7);
    EXPECT_EQ(SaverRandom.state, before);

    // This midpoint, (0, 2), is still empty, so it costs exactly one draw.
    ComputeEdgeMidpoint(0, 0, 0, 2, 0, 4);
    EXPECT_EQ(SaverRandom.state, StateAfterDraws(before, 1));
}

// The field v names the value before truncation and serves only as the trace label.
struct DisplacementCase {
    const char* v;
    float roughnessFactor;
    std::int16_t draw;
    BYTE ends; // both ends of the edge hold this, so it is the average
    BYTE stored;
};

// An edge of length 2 from (0,0) to (2,0). With r = 0 the displacement is
// -roughnessFactor exactly; a negative factor mirrors it upward.
TEST_F(ImageGeneratorTest, DisplacedValuesAreTruncatedWrappedAndClamped)
{
    // Truncation goes toward zero, so -0.7 becomes 0 and is not negative, while -1.2 becomes -1
    // and is replaced by 5. 234.9 stays 234, but 235 is over the limit and becomes 230. 40000 does
    // not fit 16 bits and wraps to 40000 - 65536 = -25536, which gives 5 and not 230.
    const DisplacementCase cases[] = {
        {"-0.7", 0.7f, 0, 0, 0},
        {"-1.2", 1.2f, 0, 0, 5},
        {"3.5", -3.5f, 0, 0, 3},
        {"234.9", -0.9f, 0, 234, 234},
        {"235.0", -1.0f, 0, 234, 230},
        {"40000", -40000.0f, 0, 0, 5},
        // Just below 1 in double precision; a single-precision chain gives 1.
        {"0.99999999", 1.0f, 32767, 0, 0},
        {"10.99999999", 1.0f, 32767, 10, 10},
    };
    MakeGrid(4, 4);
    for (const DisplacementCase& c : cases) {
        SCOPED_TRACE(c.v);
        P(0, 0) = c.ends;
        P(2, 0) = c.ends;
        // Emptied for each case; the value stored by the case before would be left alone.
        P(1, 0) = 0;
        ImageGenerator.roughnessFactor = c.roughnessFactor;
        SetNextDraw(c.draw);
        ComputeEdgeMidpoint(0, 0, 1, 0, 2, 0);
        EXPECT_EQ(P(1, 0), c.stored);
    }
}

TEST_F(ImageGeneratorTest, RoughnessZeroGivesPlainAveragesAndStillDraws)
{
    MakeGrid(2, 2, 0.0f);
    P(0, 0) = 10;
    P(2, 0) = 20;
    P(2, 2) = 40;
    P(0, 2) = 30;
    const std::uint32_t before = SaverRandom.state;
    PushRect(0, 0, 2, 2);
    // One draw for each of the four empty midpoints, although a factor of 0 cancels the
    // displacement. The centre takes no draw.
    SubdivideNext();
    EXPECT_EQ(P(1, 0), 15);
    EXPECT_EQ(P(2, 1), 30);
    EXPECT_EQ(P(1, 2), 35);
    EXPECT_EQ(P(0, 1), 20);
    EXPECT_EQ(P(1, 1), 25);
    EXPECT_EQ(SaverRandom.state, StateAfterDraws(before, 4));
}

TEST_F(ImageGeneratorTest, TheCentreIsOverwritten)
{
    MakeGrid(8, 8, 0.0f);
    // An edge midpoint holding 200 would be kept; the centre is written without a look at what is
    // there.
    P(1, 1) = 200;
    P(0, 0) = 10;
    P(2, 0) = 20;
    P(2, 2) = 41;
    P(0, 2) = 30;
    PushRect(0, 0, 2, 2);
    SubdivideNext();
    // The sum is 101, not a multiple of four, so this also fixes the rounding: 25.
    EXPECT_EQ(P(1, 1), (10 + 20 + 41 + 30) >> 2);
}

struct QuartersCase {
    GridRect rect;
    std::vector<GridRect> pushed;
    std::vector<std::int16_t> leavesUnder; // one more than pushed: the last is on top
};

// Quarters are pushed in order; one of at most 1 x 1 is counted as a leaf
// where it would lie, under the quarters pushed after it.
TEST_F(ImageGeneratorTest, QuartersArePushedInOrderAndLeavesCountedWhereTheyLie)
{
    // In 3 x 2 the middle is (1, 1): the first quarter is a leaf at the bottom, two quarters of 2
    // x 1 are stacked and the last is a leaf on top, hence {1, 0, 1}. In 1 x 4 the middle column
    // is 0, so two quarters have no width, yet they are stacked because their height is 2.
    const QuartersCase cases[] = {
        {{0, 0, 4, 4}, {{0, 0, 2, 2}, {2, 0, 4, 2}, {2, 2, 4, 4}, {0, 2, 2, 4}}, {0, 0, 0, 0, 0}},
        {{0, 0, 2, 2}, {}, {4}},
        {{0, 0, 3, 2}, {{1, 0, 3, 1}, {1, 1, 3, 2}}, {1, 0, 1}},
        {{0, 0, 3, 3}, {{1, 0, 3, 1}, {1, 1, 3, 3}, {0, 1, 1, 3}}, {1, 0, 0, 0}},
        {{0, 0, 1, 4}, {{0, 0, 0, 2}, {0, 0, 1, 2}, {0, 2, 1, 4}, {0, 2, 0, 4}}, {0, 0, 0, 0, 0}},
    };
    MakeGrid(8, 8, 0.0f);
    for (const QuartersCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x2 << "x" << c.rect.y2);
        ImageGenerator.stackCount = 0;
        // SubdivideNext leaves uncounted passes here, which would add to the next case's leaves.
        ImageGenerator.leavesUnder[0] = 0;
        PushRect(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2);
        SubdivideNext();
        ASSERT_EQ(ImageGenerator.stackCount, static_cast<int>(c.pushed.size()));
        for (std::size_t i = 0; i < c.pushed.size(); ++i) {
            EXPECT_EQ(ImageGenerator.rectStack[i].x1, c.pushed[i].x1) << i;
            EXPECT_EQ(ImageGenerator.rectStack[i].y1, c.pushed[i].y1) << i;
            EXPECT_EQ(ImageGenerator.rectStack[i].x2, c.pushed[i].x2) << i;
            EXPECT_EQ(ImageGenerator.rectStack[i].y2, c.pushed[i].y2) << i;
        }
        for (std::size_t i = 0; i < c.leavesUnder.size(); ++i)
            EXPECT_EQ(ImageGenerator.leavesUnder[i], c.leavesUnder[i]) << i;
    }
}

// A leaf's pass is taken where it would have been popped: under a pushed
// quarter it waits until that quarter's whole subdivision is done.
TEST_F(ImageGeneratorTest, ALeafTakesItsPassWhereItWouldHaveBeenPopped)
{
    // The passes add up to 1 + 1 + 5 + 5 + 1 = 13. A 2 x 1 quarter takes 5 because it splits into
    // four leaves.
    MakeGrid(8, 8, 0.0f);
    ImageGenerator.stackCount = 0;
    ImageGenerator.leavesUnder[0] = 0;
    PushRect(0, 0, 3, 2);           // a leaf, two quarters 2 x 1 that take 5 passes each, a leaf
    EXPECT_EQ(SubdivideUpTo(1), 1); // the rectangle itself
    EXPECT_EQ(SubdivideUpTo(1), 1); // the leaf on top
    // Taking a leaf's pass does not change stackCount, which counts only stacked rectangles.
    EXPECT_EQ(ImageGenerator.stackCount, 2);
    EXPECT_EQ(SubdivideUpTo(5), 5); // the quarter pushed last
    EXPECT_EQ(ImageGenerator.stackCount, 1);
    EXPECT_EQ(SubdivideUpTo(5), 5); // the one pushed first
    EXPECT_EQ(ImageGenerator.stackCount, 0);
    // A pass is still due although stackCount is 0, so an empty stack alone does not mean that
    // SubdivideUpTo has finished.
    EXPECT_EQ(SubdivideUpTo(512), 1); // the leaf under it
    EXPECT_EQ(SubdivideUpTo(512), 0);
}

TEST_F(ImageGeneratorTest, AOneUnitWideRectangleReplacesItsLeftMidpointWithTheCentre)
{
    MakeGrid(8, 8, 2.5f);
    // The corners must not be 0, or the top and bottom midpoints, which fall on them, would count
    // as empty and be drawn.
    P(0, 0) = 100;
    P(1, 0) = 110;
    P(0, 4) = 120;
    P(1, 4) = 131;
    const std::uint32_t before = SaverRandom.state;
    PushRect(0, 0, 1, 4);
    SubdivideNext();
    // The midpoints (0,0) and (0,4) are corners already; (1,2) and (0,2)
    // are drawn, and (0,2) is then the centre.
    EXPECT_EQ(SaverRandom.state, StateAfterDraws(before, 2));
    EXPECT_EQ(P(0, 2), (100 + 110 + 120 + 131) >> 2);
    EXPECT_NE(P(1, 2), 0);
}

TEST_F(ImageGeneratorTest, TheRightColumnOfAWidthDivisibleByFourIsTheNextRowsFirstByte)
{
    MakeGrid(640, 4, 0.0f);
    EXPECT_EQ(ImageGenerator.stride, 640);
    // Row y, column 640 is byte y * 640 + 640, the same as row y + 1, column 0.
    P(0, 1) = 50; // the corner (640, 0)
    P(0, 3) = 70; // the corner (640, 2)
    ComputeEdgeMidpoint(640, 0, 640, 1, 640, 2);
    EXPECT_EQ(P(0, 2), 60);
}

TEST_F(ImageGeneratorTest, TheBitmapDescriptionDescribesTheBufferWithAnIdentityTable)
{
    MakeGrid(642, 31);
    EXPECT_EQ(ImageGenerator.stride, 644);
    // The grid has rows 0 to height, and at a width divisible by four its last corner is the first
    // byte of row height + 1. A buffer of just height rows would be too small.
    EXPECT_EQ(ImageGenerator.bufferSize, 644u * 34u);
    const BITMAPINFOHEADER& h = ImageGenerator.bitmapInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 642);
    EXPECT_EQ(h.biHeight, 31);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    // Pixel values stay within 0 to 234: corners are draws % 235, and midpoints are held to 234 at
    // most.
    EXPECT_EQ(h.biClrUsed, 235u);
    EXPECT_EQ(h.biClrImportant, 0u);

    // The table holds 16-bit indices rather than colours, so it is read as raw bytes behind the
    // 40-byte header.
    const auto* block = reinterpret_cast<const BYTE*>(ImageGenerator.bitmapInfo);
    for (int i = 0; i < 235; ++i) {
        WORD entry;
        std::memcpy(&entry, block + 40 + 2 * i, sizeof entry);
        ASSERT_EQ(entry, i);
    }
    EXPECT_TRUE(
        std::all_of(block + 40 + 2 * 235, block + bitmapInfoBytes, [](BYTE b) { return b == 0; }));
    EXPECT_TRUE(BufferIsAllZero());
}

TEST_F(ImageGeneratorTest, ABlockThatCannotBeHadLeavesNoBuffersAndNoBlocks)
{
    // Whichever of the two blocks is refused, the other must not stay allocated.
    for (Failure failure : {Failure::GlobalAlloc, Failure::LocalAlloc}) {
        SCOPED_TRACE(static_cast<int>(failure));
        SaverSettings.width = 64;
        SaverSettings.height = 48;
        InjectFailure(failure);
        EXPECT_EQ(AllocateBuffers(), FALSE);
        EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
        EXPECT_EQ(ImageGenerator.pixels, nullptr);
        EXPECT_EQ(ImageGenerator.bitmapInfo, nullptr);
        // The memory handle is reset along with the pointer, so nothing refers to a released
        // block.
        EXPECT_EQ(ImageGenerator.pixelMemory, 0);
        EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
        ClearFailures();
    }
}

TEST_F(ImageGeneratorTest, SizesOutsideOneTo16384AreBuffersThatCannotBeMade)
{
    const std::int16_t refused[][2] = {{16385, 1}, {1, 16385}, {0, 10},
                                       {10, 0},    {-4, 10},   {10, -1}};
    for (const auto& size : refused) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        SaverSettings.width = size[0];
        SaverSettings.height = size[1];
        EXPECT_EQ(AllocateBuffers(), FALSE);
        EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
        EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
    }
    // The upper limit itself is still accepted.
    MakeGrid(16384, 1);
    EXPECT_EQ(ImageGenerator.stride, 16384);
}

TEST_F(ImageGeneratorTest, FreeBuffersReleasesBothBlocksAndEmptiesTheStack)
{
    MakeGrid(64, 48);
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore + 2);
    // Gives the stack an entry, so the count of 0 below shows that FreeBuffers drops rectangles of
    // a grid that is gone.
    PushRect(0, 0, 64, 48);
    FreeBuffers();
    EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
    EXPECT_EQ(ImageGenerator.pixels, nullptr);
    EXPECT_EQ(ImageGenerator.bitmapInfo, nullptr);
    EXPECT_EQ(ImageGenerator.stackCount, 0);
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
}

// FNV-1a over the whole buffer and the random state after growth.
std::uint64_t PictureChecksum()
{
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](BYTE b) {
        hash ^= b;
        hash *= 1099511628211ull;
    };
    // The whole buffer is hashed, padding and extra rows included, so a stray write outside the
    // visible picture changes the result too.
    for (std::uint32_t i = 0; i < ImageGenerator.bufferSize; ++i)
        mix(ImageGenerator.pixels[i]);
    // The random state exposes a changed number of draws even where the pixels agree. It is mixed
    // in lowest byte first, whatever the machine's byte order.
    for (int shift = 0; shift < 32; shift += 8)
        mix(static_cast<BYTE>(SaverRandom.state >> shift));
    return hash;
}

struct PictureCase {
    std::int16_t width;
    std::int16_t height;
    float roughnessFactor;
    std::uint16_t seed;
    std::uint64_t checksum;
};

// Pins whole pictures, so that no rewrite of the growth changes a byte.
TEST_F(ImageGeneratorTest, WholePicturesStayBitIdentical)
{
    const PictureCase cases[] = {
        {640, 480, 2.5f, 4242, 8197076738323164192ull},
        {642, 31, 3.95f, 7, 1730646820762830089ull},
        {97, 1, -1.5f, 65535, 14136452986762934491ull},
        {333, 200, 41.0f, 0, 5627803618090178364ull},
    };
    for (const PictureCase& c : cases) {
        // Both ways of growing must reach the same checksum, so the size of the steps and the
        // skipped leaves cannot affect the picture.
        for (void (*grow)() : {GrowWholeGrid, GrowWholeGridInSteps}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height
                                            << (grow == GrowWholeGrid ? "" : " in steps"));
            MakeGrid(c.width, c.height, c.roughnessFactor);
            // Seeded before the corners, whose four draws are part of the pinned sequence; another
            // corner order would change the picture.
            SeedSaverRandom(c.seed);
            for (auto [x, y] : {std::pair{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}})
                P(x, y) = static_cast<BYTE>(DrawSaverRandom() % 235);
            grow();
            EXPECT_EQ(PictureChecksum(), c.checksum);
            FreeBuffers();
        }
    }
}

} // namespace
