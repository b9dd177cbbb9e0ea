#include "engine/image_generator.h"

#include "settings/settings_store.h"
#include "random/saver_random.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>

ImageGeneratorRecord ImageGenerator{};

namespace {

constexpr std::int16_t paletteSize = 235;
// 0.05 as the single-precision value the arithmetic is built on, written
// exactly (hex literal, bit pattern beside it); the draw scale is the random
// source's.
constexpr double drawCentre = 0.5;
constexpr float roughnessUnit = 0x1.99999ap-5f; // 0x3D4CCCCD
constexpr std::int16_t randomRoughness = 100;
constexpr std::int16_t negativeClamp = 5;
constexpr std::int16_t highClamp = 230;
constexpr float decayBase = 0x1.ccccccp-1f;   // 0x3F666666, 0.9
constexpr float decaySpread = 0x1.70a3d8p-4f; // 0x3DB851EC, 0.09
constexpr DWORD bitmapHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr char allocationFailure[] = "Could not allocate buffers";

BYTE* PointAt(std::int16_t x, std::int16_t y)
{
    return ImageGenerator.pixels + static_cast<std::int32_t>(y) * ImageGenerator.stride + x;
}

// The displaced value as a palette index: truncated, wrapped to 16 bits,
// then clamped. 0..4 pass, so a computed 0 is left to be computed again.
BYTE StoredValue(double v)
{
    auto n = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(v)));
    n = n < 0 ? negativeClamp : n;
    n = n > paletteSize - 1 ? highClamp : n;
    return static_cast<BYTE>(n);
}

// One edge's midpoint, unless it holds a value already (then nothing is
// drawn). The displacement is one double-precision chain, left to right.
inline void DisplaceMidpoint(const BYTE* a, BYTE* midpoint, const BYTE* b, double dist,
                             double roughness, std::uint32_t& randomState)
{
    if (*midpoint != 0)
        return;
    const int avg = (*b + *a) >> 1;
    const std::int16_t r = NextSaverRandom(randomState);
    const double v = ((r * static_cast<double>(drawScale) - drawCentre) * dist * roughness) + avg;
    *midpoint = StoredValue(v);
}

bool SizeIsSupported(std::int16_t width, std::int16_t height)
{
    return width >= 1 && height >= 1 && width <= largestGridSide && height <= largestGridSide;
}

void FillBitmapInfo()
{
    BITMAPINFOHEADER& header = ImageGenerator.bitmapInfo->bmiHeader;
    header.biSize = bitmapHeaderBytes;
    header.biWidth = SaverSettings.width;
    header.biHeight = SaverSettings.height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biClrUsed = paletteSize;
    // DIB_PAL_COLORS: entry i names logical palette entry i.
    auto* colourTable =
        reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(ImageGenerator.bitmapInfo) + header.biSize);
    for (WORD i = 0; i < paletteSize; ++i)
        colourTable[i] = i;
}

void ReleaseBuffers()
{
    ImageGenerator.buffersAllocated = 0;
    if (ImageGenerator.bitmapInfo != nullptr)
        LocalFree(ImageGenerator.bitmapInfo);
    if (ImageGenerator.pixelMemory != 0) {
        GlobalUnlock(ImageGenerator.pixelMemory);
        GlobalFree(ImageGenerator.pixelMemory);
    }
    ImageGenerator.bitmapInfo = nullptr;
    ImageGenerator.pixelMemory = 0;
    ImageGenerator.pixels = nullptr;
}

// Buffers of the current size: cleared when they fit, made (again) otherwise.
BOOL PrepareBuffers()
{
    if (ImageGenerator.buffersAllocated && ImageGenerator.bufferWidth == SaverSettings.width &&
        ImageGenerator.bufferHeight == SaverSettings.height) {
        std::memset(ImageGenerator.pixels, 0, ImageGenerator.bufferSize);
        return TRUE;
    }
    if (ImageGenerator.buffersAllocated)
        ReleaseBuffers();
    return AllocateBuffers();
}

void SeedCorner(std::int16_t x, std::int16_t y)
{
    *PointAt(x, y) = static_cast<BYTE>(DrawSaverRandom() % paletteSize);
}

void EmptyStack()
{
    ImageGenerator.stackCount = 0;
    ImageGenerator.leavesUnder[0] = 0;
}

bool IsLeaf(int x1, int y1, int x2, int y2)
{
    return x2 - x1 <= 1 && y2 - y1 <= 1;
}

// The pushes of one rectangle's quarters. A quarter of at most 1 x 1 is not
// pushed but counted, with the leaves before it, under the next quarter
// pushed or on top. Every quarter is stored and counted alike, so no
// branch depends on its size.
struct QuarterPushes {
    int count;  // entries on the stack
    int leaves; // leaves since the last entry pushed
};

GridRect QuarterRect(int x1, int y1, int x2, int y2)
{
    return GridRect{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                    static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)};
}

void PushQuarter(QuarterPushes& pushes, GridRect quarter, bool leaf)
{
    ImageGenerator.rectStack[pushes.count] = quarter;
    ImageGenerator.leavesUnder[pushes.count] = static_cast<std::int16_t>(pushes.leaves);
    pushes.leaves = leaf * (pushes.leaves + 1);
    pushes.count += !leaf;
}

} // namespace

BOOL NewImage(HDC dc)
{
    if (!ImageGenerator.paletteCreated) {
        ImageGenerator.paletteCtx = CreateAnimator(dc);
        if (ImageGenerator.paletteCtx == nullptr) {
            OutputDebugString(allocationFailure);
            EmptyStack();
            return FALSE;
        }
        ImageGenerator.paletteCreated = 1;
    }
    PaletteContext* ctx = ImageGenerator.paletteCtx;

    std::int16_t roughness = SaverSettings.Roughness;
    if (roughness == randomRoughness)
        roughness = static_cast<std::int16_t>(DrawSaverRandom() % 60 + 20);
    ImageGenerator.roughnessFactor =
        static_cast<float>(static_cast<double>(roughness) * static_cast<double>(roughnessUnit));
    ImageGenerator.imageDurationMs = 1000 * static_cast<std::int32_t>(SaverSettings.ImageDuration);
    ctx->lifetime = 1000 * static_cast<std::int32_t>(SaverSettings.Duration);
    ImageGenerator.stepDelay = SaverSettings.Speed;
    ctx->shifted = SaverSettings.Shifted;
    ChooseEffect(ctx, SaverSettings.Effect);
    SetMaxFrequency(ctx, static_cast<std::int16_t>(DrawSaverRandom() % 12 + 4));
    SetDecay(ctx, decayBase, decaySpread);
    NewPalette(ctx);

    EmptyStack();
    PushRect(0, 0, SaverSettings.width, SaverSettings.height);
    if (!PrepareBuffers()) {
        // Nothing may grow in buffers that do not exist.
        EmptyStack();
        return FALSE;
    }
    SeedCorner(0, 0);
    SeedCorner(SaverSettings.width, 0);
    SeedCorner(SaverSettings.width, SaverSettings.height);
    SeedCorner(0, SaverSettings.height);
    ImageGenerator.imageExpired = 0;

    // The animation delay follows the Speed setting; the random delay is
    // still drawn so that every later picture and colour stays the same.
    DrawSaverRandom();
    return TRUE;
}

BOOL AllocateBuffers()
{
    const std::int16_t width = SaverSettings.width;
    const std::int16_t height = SaverSettings.height;
    if (!SizeIsSupported(width, height)) {
        OutputDebugString(allocationFailure);
        return FALSE;
    }
    ImageGenerator.stride = static_cast<std::uint16_t>((width + 3) & ~3);
    ImageGenerator.bufferSize =
        static_cast<std::uint32_t>(ImageGenerator.stride) * static_cast<std::uint32_t>(height + 3);

    GlobalCompact(ImageGenerator.bufferSize);
    ImageGenerator.pixelMemory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ImageGenerator.bufferSize);
    ImageGenerator.pixels = static_cast<BYTE*>(GlobalLock(ImageGenerator.pixelMemory));
    ImageGenerator.bitmapInfo =
        static_cast<BITMAPINFO*>(LocalAlloc(LMEM_ZEROINIT, static_cast<UINT>(bitmapInfoBytes)));
    if (ImageGenerator.pixels == nullptr || ImageGenerator.bitmapInfo == nullptr) {
        ReleaseBuffers();
        OutputDebugString(allocationFailure);
        return FALSE;
    }

    FillBitmapInfo();
    ImageGenerator.bufferWidth = width;
    ImageGenerator.bufferHeight = height;
    ImageGenerator.buffersAllocated = 1;
    return TRUE;
}

// A rectangle too small to subdivide is counted on top instead: popped, it
// would only be dropped.
void PushRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    assert(ImageGenerator.stackCount < rectStackCapacity);
    std::int16_t& count = ImageGenerator.stackCount;
    if (IsLeaf(x1, y1, x2, y2)) {
        ++ImageGenerator.leavesUnder[count];
        return;
    }
    ImageGenerator.rectStack[count++] = GridRect{x1, y1, x2, y2};
    ImageGenerator.leavesUnder[count] = 0;
}

namespace {

// The record's fields a subdivision reads, held in locals: a byte stored
// through the pixel pointer may alias any field, which would otherwise make
// the compiler load them again after every store.
struct GrowthGrid {
    BYTE* pixels;
    std::int32_t stride;
    double roughness;
};

GrowthGrid CurrentGrid()
{
    return GrowthGrid{ImageGenerator.pixels, ImageGenerator.stride,
                      static_cast<double>(ImageGenerator.roughnessFactor)};
}

// One rectangle's drawing: its edges' midpoints that hold no value yet, then
// its centre. Coordinates are ints here: quarters never have x2 < x1 and
// sums of coordinates stay below 32768, so plain int arithmetic gives the
// 16-bit midpoints and widths exactly.
inline void DrawRectangle(const GrowthGrid& grid, int x1, int y1, int x2, int y2,
                          std::uint32_t& randomState)
{
    const int mx = (x1 + x2) >> 1;
    const int my = (y1 + y2) >> 1;
    BYTE* const top = grid.pixels + y1 * grid.stride;
    BYTE* const middle = grid.pixels + my * grid.stride;
    BYTE* const bottom = grid.pixels + y2 * grid.stride;
    const double width = x2 - x1;
    const double height = y2 - y1;

    DisplaceMidpoint(top + x1, top + mx, top + x2, width, grid.roughness, randomState);
    DisplaceMidpoint(top + x2, middle + x2, bottom + x2, height, grid.roughness, randomState);
    DisplaceMidpoint(bottom + x1, bottom + mx, bottom + x2, width, grid.roughness, randomState);
    DisplaceMidpoint(top + x1, middle + x1, bottom + x1, height, grid.roughness, randomState);

    // The corners are read after the edges: with a stride equal to the
    // width, a corner of the right column may be one of those midpoints.
    middle[mx] = static_cast<BYTE>((top[x1] + top[x2] + bottom[x1] + bottom[x2]) >> 2);
}

// Pushes a rectangle's quarters on a stack of `count` entries and returns the
// new count. Every quarter is stored and counted alike, so no branch depends
// on its size.
inline int PushQuarters(int count, int x1, int y1, int x2, int y2)
{
    const int mx = (x1 + x2) >> 1;
    const int my = (y1 + y2) >> 1;
    const bool leftNarrow = mx - x1 <= 1;
    const bool rightNarrow = x2 - mx <= 1;
    const bool lowNarrow = my - y1 <= 1;
    const bool highNarrow = y2 - my <= 1;
    assert(count + 4 <= rectStackCapacity);
    QuarterPushes pushes{count, ImageGenerator.leavesUnder[count]};
    PushQuarter(pushes, QuarterRect(x1, y1, mx, my), leftNarrow & lowNarrow);
    PushQuarter(pushes, QuarterRect(mx, y1, x2, my), rightNarrow & lowNarrow);
    PushQuarter(pushes, QuarterRect(mx, my, x2, y2), rightNarrow & highNarrow);
    PushQuarter(pushes, QuarterRect(x1, my, mx, y2), leftNarrow & highNarrow);
    ImageGenerator.leavesUnder[pushes.count] = static_cast<std::int16_t>(pushes.leaves);
    return pushes.count;
}

// Pops the top rectangle, draws it and pushes its quarters; returns the new
// stack count.
inline int SubdivideTop(const GrowthGrid& grid, int count, std::uint32_t& randomState)
{
    const GridRect rect = ImageGenerator.rectStack[--count];
    DrawRectangle(grid, rect.x1, rect.y1, rect.x2, rect.y2, randomState);
    return PushQuarters(count, rect.x1, rect.y1, rect.x2, rect.y2);
}

// The passes a rectangle of the given size takes with its whole
// subdivision: its own and its quarters', a leaf taking one.
constexpr int SubdivisionPasses(int width, int height)
{
    if (width <= 1 && height <= 1)
        return 1;
    const int left = width >> 1;
    const int low = height >> 1;
    return 1 + SubdivisionPasses(left, low) + SubdivisionPasses(width - left, low) +
           SubdivisionPasses(width - left, height - low) + SubdivisionPasses(left, height - low);
}

// The largest rectangle grown whole, without the stack.
constexpr int wholeSide = 8;

constexpr auto wholePasses = [] {
    std::array<std::array<std::int16_t, wholeSide + 1>, wholeSide + 1> passes{};
    for (int width = 0; width <= wholeSide; ++width)
        for (int height = 0; height <= wholeSide; ++height)
            passes[width][height] = static_cast<std::int16_t>(SubdivisionPasses(width, height));
    return passes;
}();

template <int side>
void GrowQuarter(const GrowthGrid& grid, int x1, int y1, int x2, int y2,
                 std::uint32_t& randomState);

// A rectangle of at most side x side and its whole subdivision, in the order
// the stack takes them: the rectangle, then each quarter with its own
// subdivision, from the one pushed last to the one pushed first. Every
// quarter has its own inlined copy, so the tests of its edges' midpoints,
// whose outcome follows from where the quarter lies, are told apart by the
// branch predictor.
template <int side>
inline void GrowWhole(const GrowthGrid& grid, int x1, int y1, int x2, int y2,
                      std::uint32_t& randomState)
{
    DrawRectangle(grid, x1, y1, x2, y2, randomState);
    if constexpr (side > 2) {
        const int mx = (x1 + x2) >> 1;
        const int my = (y1 + y2) >> 1;
        GrowQuarter<side / 2>(grid, x1, my, mx, y2, randomState);
        GrowQuarter<side / 2>(grid, mx, my, x2, y2, randomState);
        GrowQuarter<side / 2>(grid, mx, y1, x2, my, randomState);
        GrowQuarter<side / 2>(grid, x1, y1, mx, my, randomState);
    }
}

template <int side>
inline void GrowQuarter(const GrowthGrid& grid, int x1, int y1, int x2, int y2,
                        std::uint32_t& randomState)
{
    if (!IsLeaf(x1, y1, x2, y2))
        GrowWhole<side>(grid, x1, y1, x2, y2, randomState);
}

} // namespace

// No leaf is ever on the stack; the leaves counted on top of it are the
// caller's to take (SubdivideUpTo).
void SubdivideNext()
{
    assert(ImageGenerator.stackCount > 0);
    std::uint32_t randomState = SaverRandom.state;
    ImageGenerator.stackCount = static_cast<std::int16_t>(
        SubdivideTop(CurrentGrid(), ImageGenerator.stackCount, randomState));
    SaverRandom.state = randomState;
}

// Up to `passes` passes of the growth, one rectangle each: a leaf's pass
// drops it, any other's subdivides it. Returns the passes made; fewer than
// asked when the picture is complete. The stack count and the random state
// live in locals until the loop ends; the subdivision is inlined.
[[gnu::flatten]] int SubdivideUpTo(int passes)
{
    const GrowthGrid grid = CurrentGrid();
    std::uint32_t randomState = SaverRandom.state;
    int count = ImageGenerator.stackCount;
    int made = 0;
    for (;;) {
        std::int16_t& leavesOnTop = ImageGenerator.leavesUnder[count];
        const int dropped = std::min<int>(leavesOnTop, passes - made);
        leavesOnTop = static_cast<std::int16_t>(leavesOnTop - dropped);
        made += dropped;
        if (made == passes || count == 0)
            break;
        const GridRect rect = ImageGenerator.rectStack[count - 1];
        const int width = rect.x2 - rect.x1;
        const int height = rect.y2 - rect.y1;
        // A small rectangle whose whole subdivision fits in the passes left
        // is grown at once: nothing of it would be seen on the stack.
        if (width <= wholeSide && height <= wholeSide &&
            wholePasses[width][height] <= passes - made) {
            --count;
            if (width <= wholeSide / 2 && height <= wholeSide / 2)
                GrowWhole<wholeSide / 2>(grid, rect.x1, rect.y1, rect.x2, rect.y2, randomState);
            else
                GrowWhole<wholeSide>(grid, rect.x1, rect.y1, rect.x2, rect.y2, randomState);
            made += wholePasses[width][height];
            continue;
        }
        count = SubdivideTop(grid, count, randomState);
        ++made;
    }
    ImageGenerator.stackCount = static_cast<std::int16_t>(count);
    SaverRandom.state = randomState;
    return made;
}

void ComputeEdgeMidpoint(std::int16_t xa, std::int16_t ya, std::int16_t xm, std::int16_t ym,
                         std::int16_t xb, std::int16_t yb)
{
    const auto dist = static_cast<std::int16_t>(std::abs(xa - xb) + std::abs(ya - yb));
    DisplaceMidpoint(PointAt(xa, ya), PointAt(xm, ym), PointAt(xb, yb), dist,
                     ImageGenerator.roughnessFactor, SaverRandom.state);
}

void FreeBuffers()
{
    ReleaseBuffers();
    // The stack describes work on the buffers just released.
    EmptyStack();
}
