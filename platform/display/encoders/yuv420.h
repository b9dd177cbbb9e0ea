// A surface in the colours of its palette, converted to the 4:2:0 planes that
// video encoders take: limited-range BT.601, one chroma sample per 2 x 2
// pixels. 4:2:0 needs even sides, so an odd side is padded by repeating its
// last line.
#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>

struct Yuv420Planes {
    std::uint8_t* planes[3]; // Y, Cb, Cr
    int pitches[3];          // bytes from one row to the next
};

// The side rounded up to even: the size of the planes.
inline std::int16_t EvenSide(std::int16_t side)
{
    return static_cast<std::int16_t>(side + side % 2);
}

// Fills the planes, which are EvenSide(width) x EvenSide(height) (chroma half
// that each way), from the surface. Pure integer arithmetic, so every machine
// gives the same bytes.
void ConvertToYuv420(const Surface& surface, const SystemPalette& palette, const Yuv420Planes& out);
