// The fractal image generator: a cloud grown by midpoint displacement over
// a grid of palette indices, one rectangle at a time.
#pragma once

#include "palette/palette_animator.h"
#include "platform/api.h"

struct GridRect {
    std::int16_t x1;
    std::int16_t y1;
    std::int16_t x2;
    std::int16_t y2;
};

constexpr int rectStackCapacity = 49;
constexpr int bitmapInfoBytes = 1064;
constexpr std::int16_t largestGridSide = 16384;

struct ImageGeneratorRecord {
    BYTE* pixels;
    HGLOBAL pixelMemory;
    BITMAPINFO* bitmapInfo;
    std::uint16_t stride;
    std::uint32_t bufferSize;
    std::int16_t buffersAllocated;
    float roughnessFactor;
    GridRect rectStack[rectStackCapacity];
    std::int16_t stackCount;
    // A quarter too small to subdivide is never pushed, only counted where it
    // would lie: leavesUnder[i] under rectStack[i], leavesUnder[stackCount]
    // on top. Each still takes its pass, as a dropped rectangle does.
    std::int16_t leavesUnder[rectStackCapacity + 1];
    std::int32_t imageDurationMs;
    std::int16_t imageExpired;
    std::int32_t stepDelay;
    PaletteContext* paletteCtx;
    std::int16_t paletteCreated;
    // The size the buffers were made for; a new size makes them again.
    std::int16_t bufferWidth;
    std::int16_t bufferHeight;
};

extern ImageGeneratorRecord ImageGenerator;

BOOL NewImage(HDC dc);
BOOL AllocateBuffers();
void PushRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void SubdivideNext();
int SubdivideUpTo(int passes);
void ComputeEdgeMidpoint(std::int16_t xa, std::int16_t ya, std::int16_t xm, std::int16_t ym,
                         std::int16_t xb, std::int16_t yb);
void FreeBuffers();
