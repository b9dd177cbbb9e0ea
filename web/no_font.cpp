// The dialog font of a build without FreeType and fontconfig: there is no
// font, so text takes fixed 6 x 13 cells and draws nothing, as when the
// desktop finds no font. The page shows no dialogs.
#include "platform/gdi/font.h"

namespace {

constexpr int cellWidth = 6;

FontMetrics NoFontMetrics()
{
    FontMetrics metrics;
    metrics.ascent = 10;
    metrics.descent = 3;
    metrics.averageWidth = cellWidth;
    return metrics;
}

Glyph EmptyGlyph()
{
    Glyph glyph;
    glyph.advance = cellWidth;
    return glyph;
}

const FontMetrics noFontMetrics = NoFontMetrics();
const Glyph emptyGlyph = EmptyGlyph();

} // namespace

const FontMetrics& CurrentFontMetrics()
{
    return noFontMetrics;
}

const Glyph& FontGlyph(unsigned char)
{
    return emptyGlyph;
}

void ReopenFont(const char*) {}
