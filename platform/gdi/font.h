// The loaded dialog font and its glyph cache, for text.cpp. The font is
// opened at the first use; glyphs are rendered once and kept.
#pragma once

#include "platform/types.h"

#include <vector>

struct Glyph {
    int advance = 0; // pixels to the next character's origin
    int left = 0;    // bitmap's left edge from the origin
    int top = 0;     // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<BYTE> ink; // width * height, 1 where the glyph is drawn
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int averageWidth = 0; // the average width of the 52 letters, rounded
    bool hasFont = false; // false: fixed 6 x 13 cells and nothing drawn
};

const FontMetrics& CurrentFontMetrics();
// The glyph of an ANSI character; never null (an empty glyph without a font).
const Glyph& FontGlyph(unsigned char character);
// Forgets the font and its glyphs; the next use opens `path`, or asks
// fontconfig when `path` is null.
void ReopenFont(const char* path);
