// The dialog font of the Windows build: Windows' own rasteriser draws each
// glyph once (native_font.cpp) and the glyphs are kept, as on other systems.
#include "platform/gdi/font.h"
#include "platform/gdi/windows/native_font.h"

#include <array>
#include <cstdio>

namespace {

// 8 points at 96 dots per inch, the size the dialog templates ask for, in
// the whole pixels that Windows sizes a font in.
constexpr int emPixels = (8 * 96 + 36) / 72;
constexpr int fallbackWidth = 6;
constexpr int fallbackAscent = 10;
constexpr int fallbackDescent = 3;

struct DialogFontRecord {
    bool opened = false; // the font was looked for (found or not)
    bool noFont = false; // a font file was asked for, which this build cannot read
    bool hasFace = false;
    FontMetrics metrics;
    std::array<Glyph, 256> glyphs{};
    std::array<bool, 256> rendered{};
};

DialogFontRecord DialogFont;

Glyph RenderGlyph(unsigned char character)
{
    Glyph glyph;
    if (!DialogFont.hasFace) {
        glyph.advance = fallbackWidth;
        return glyph;
    }
    NativeGlyph drawn;
    if (!NativeRenderGlyph(character, drawn)) {
        return glyph;
    }
    glyph.advance = drawn.advance;
    glyph.left = drawn.left;
    glyph.top = drawn.top;
    glyph.width = drawn.width;
    glyph.height = drawn.height;
    glyph.ink = std::move(drawn.ink);
    return glyph;
}

void OpenFont()
{
    DialogFont.opened = true;
    DialogFont.metrics = FontMetrics{};
    int ascent = 0;
    int descent = 0;
    DialogFont.hasFace = !DialogFont.noFont && NativeOpenDialogFont(emPixels, ascent, descent);
    if (DialogFont.hasFace) {
        DialogFont.metrics.hasFont = true;
        DialogFont.metrics.ascent = ascent;
        DialogFont.metrics.descent = descent;
    } else {
        DialogFont.metrics.ascent = fallbackAscent;
        DialogFont.metrics.descent = fallbackDescent;
        if (!DialogFont.noFont) {
            std::fputs("nimbrel: Windows offers no TrueType font; dialogs show no text\n", stderr);
        }
    }
    // The old system's rule: the 52 letters' widths, averaged and rounded.
    int total = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        total += FontGlyph(static_cast<unsigned char>(letter)).advance;
        total += FontGlyph(static_cast<unsigned char>(letter - 'A' + 'a')).advance;
    }
    DialogFont.metrics.averageWidth = (total / 26 + 1) / 2;
}

void EnsureFont()
{
    if (!DialogFont.opened) {
        OpenFont();
    }
}

} // namespace

const FontMetrics& CurrentFontMetrics()
{
    EnsureFont();
    return DialogFont.metrics;
}

const Glyph& FontGlyph(unsigned char character)
{
    EnsureFont();
    if (!DialogFont.rendered[character]) {
        DialogFont.glyphs[character] = RenderGlyph(character);
        DialogFont.rendered[character] = true;
    }
    return DialogFont.glyphs[character];
}

// Windows' faces are the system's: a font file is not read, so one asked
// for leaves text with no font, as a file that does not load does elsewhere.
void ReopenFont(const char* path)
{
    NativeCloseDialogFont();
    DialogFont = DialogFontRecord{};
    DialogFont.noFont = path != nullptr;
}
