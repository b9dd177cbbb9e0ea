// The two ways that a block of rows of system indices becomes 32-bit pixels
// through a 256-entry table: a plain look-up per pixel, which runs anywhere,
// and 64 pixels a step through the byte permutes of AVX-512 VBMI, about four
// times as fast, where the processor has them. ConvertToXrgb picks one.
#pragma once

#include "platform/gdi/present.h"

#include <cstddef>
#include <cstdint>

// `rows` rows of `width` pixels; source rows start `sourcePitch` bytes
// apart, target rows `targetPitchBytes` bytes apart.
struct XrgbRows {
    const BYTE* source = nullptr;
    std::size_t sourcePitch = 0;
    std::uint32_t* target = nullptr;
    std::size_t targetPitchBytes = 0;
    int width = 0;
    int rows = 0;
};

// The faster of the two below that this processor runs.
void ConvertRows(const XrgbRows& rows, const XrgbTable& table);

void ConvertRowsByTable(const XrgbRows& rows, const XrgbTable& table);
// Each pixel as a `scale` x `scale` block: the target holds `width` x
// `scale` pixels in each of `rows` x `scale` rows. For the small windows
// shown enlarged; a row is converted once and copied for the rest of its block.
void ConvertRowsInBlocks(const XrgbRows& rows, const XrgbTable& table, int scale);
// True when this processor has AVX-512 VBMI. On processors of other
// architectures ConvertRowsByBytePermutes converts by table.
bool BytePermutesAvailable();
void ConvertRowsByBytePermutes(const XrgbRows& rows, const XrgbTable& table);
