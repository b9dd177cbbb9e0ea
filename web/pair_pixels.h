// Canvas pixels from system indices two at a time: a table of every pair of
// indices gives both pixels with one look-up and one 8-byte store. Its 512 KB
// stay in the processor's second-level cache, and in the browser a frame
// takes about a third of the time of one look-up a pixel. Built with
// WebAssembly SIMD, the pairs go out 16 bytes at a time.
#pragma once

#include "platform/gdi/present.h"

#include <cstdint>
#include <vector>

struct PairTable {
    XrgbTable single{};               // by index
    std::vector<std::uint64_t> pairs; // by first index + 256 * second index
};

// The table of `single`'s pairs, remade when the palette moves.
void FillPairTable(PairTable& table, const XrgbTable& single);

// Converts `area` of `source` into `target`, whose rows hold source.width pixels.
void ConvertByPairs(const Surface& source, const RECT& area, const PairTable& table,
                    std::uint32_t* target);
