// The layer's dialog font: a sans-serif that fontconfig (on Windows, the
// system's font mapper) finds, at the 8-point size of the dialog templates
// on a 96 dpi screen, drawn crisp (one colour, no blending) into indexed
// surfaces. Texts are 8-bit ANSI.
#pragma once

#include "platform/gdi/painter.h"

#include <cstddef>

// How PaintText and MeasureText lay a text out. '\n' always starts a line.
constexpr UINT TEXT_LEFT = 0x00;
constexpr UINT TEXT_CENTRE = 0x01;
constexpr UINT TEXT_RIGHT = 0x02;
constexpr UINT TEXT_VCENTRE = 0x04;  // the block of lines centred top to bottom
constexpr UINT TEXT_WORDWRAP = 0x10; // lines broken between words to fit the width
constexpr UINT TEXT_NOPREFIX = 0x20; // '&' is an ordinary character

struct TextExtent {
    int width = 0;
    int height = 0;
};

// The dialog manager's base units: the average width of the letters and
// the height of a line. A dialog unit is baseX / 4 wide and baseY / 8 high.
struct TextBaseUnits {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

TextBaseUnits GetTextBaseUnits();
int TextLineHeight();
int TextAscent(); // from the top of a line to its baseline
// Width of `length` characters as they are, '&' included.
int TextWidth(const char* text, std::size_t length);
// The size of the block PaintText draws; `maxWidth` counts only with
// TEXT_WORDWRAP (then lines are at most that wide unless one letter is wider).
TextExtent MeasureText(const char* text, UINT flags, int maxWidth = 0);
// Draws `text` inside `area` (local coordinates), clipped to it. Unless
// TEXT_NOPREFIX: "&x" shows x underlined and "&&" shows one '&'.
void PaintText(Painter& painter, const RECT& area, const char* text, UINT flags, BYTE colour);
// The mnemonic of a text, upper-cased: the character after its first single
// '&'; 0 when it has none.
char MnemonicOf(const char* text);

// Takes the font from this file instead of asking fontconfig; nullptr goes
// back to fontconfig. A file that cannot be loaded leaves text with no font:
// it is measured as 6 x 13 pixels a character and not drawn. The Windows
// build takes the system's face and reads no file: any path gives no font.
void UseTextFontFile(const char* path);
