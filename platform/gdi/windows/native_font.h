// Windows' own font rasteriser under the dialog font, in plain types, so
// that the file that calls Windows includes nothing of the layer (whose names
// are Windows' own). Characters are bytes of the ANSI code page the controls
// work in, Windows-1252, whatever code page the system runs in.
#pragma once

#include <vector>

struct NativeGlyph {
    int advance = 0; // pixels to the next character's origin
    int left = 0;    // bitmap's left edge from the origin
    int top = 0;     // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<unsigned char> ink; // width * height, 1 where the glyph is drawn
};

// Opens the dialogs' sans face at `emPixels` pixels to the em, a TrueType
// face that Windows draws hinted in one colour. False when the system gives
// no TrueType face; else the face's ascent and descent in pixels.
bool NativeOpenDialogFont(int emPixels, int& ascent, int& descent);
// Draws one character in the open face; false when Windows cannot.
bool NativeRenderGlyph(unsigned char character, NativeGlyph& glyph);
void NativeCloseDialogFont();
