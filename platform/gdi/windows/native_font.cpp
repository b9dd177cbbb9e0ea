/*
 * Keeps one GDI font selected into a memory device context and turns single characters into
 * bitmaps of one byte a pixel. Opening fills the shared NativeFont record, rendering draws through
 * its device context, and closing empties it again. Rendering therefore fails until an open has
 * succeeded, and opening first closes whatever was open before.
 */
#include "platform/gdi/windows/native_font.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr UINT westernCodePage = 1252;

// Owns the context and the font; previousFont is only borrowed, to be put back before the font is
// deleted.
struct NativeFontRecord {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
};

NativeFontRecord NativeFont;

// The face that every Windows since the dialogs' era has for them. Where it
// is missing (under Wine) the font mapper gives the nearest TrueType sans.
HFONT CreateDialogFont(int emPixels)
{
    // A negative height asks for the em size; a positive one would mean the cell height, internal
    // leading included, and give smaller letters.
    return CreateFontW(-emPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, L"Microsoft Sans Serif");
}

void CopyMonochromeRows(const std::vector<unsigned char>& bits, NativeGlyph& glyph)
{
    // Rows of one bit a pixel, the leftmost in the high bit, each row
    // padded to four bytes.
    const std::size_t pitch = (static_cast<std::size_t>(glyph.width) + 31) / 32 * 4;
    // A width of 9 gives a pitch of 4 bytes, a width of 33 gives 8. Rows that the buffer does not
    // hold in full stay blank.
    const int rows = static_cast<int>(std::min<std::size_t>(glyph.height, bits.size() / pitch));
    glyph.ink.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = bits.data() + y * pitch;
        for (int x = 0; x < glyph.width; ++x) {
            // Pixel 10 of a row is in byte 1, shifted down by 5.
            glyph.ink[static_cast<std::size_t>(y) * glyph.width + x] =
                (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
}

} // namespace

bool NativeOpenDialogFont(int emPixels, int& ascent, int& descent)
{
    NativeCloseDialogFont();
    NativeFont.dc = CreateCompatibleDC(nullptr);
    NativeFont.font = CreateDialogFont(emPixels);
    if (NativeFont.dc == nullptr || NativeFont.font == nullptr) {
        NativeCloseDialogFont();
        return false;
    }
    NativeFont.previousFont = SelectObject(NativeFont.dc, NativeFont.font);
    TEXTMETRICW metrics{};
    // The mapper can still settle on a bitmap font, which GetGlyphOutlineW cannot draw.
    if (GetTextMetricsW(NativeFont.dc, &metrics) == FALSE ||
        (metrics.tmPitchAndFamily & TMPF_TRUETYPE) == 0) {
        NativeCloseDialogFont();
        return false;
    }
    ascent = metrics.tmAscent;
    descent = metrics.tmDescent;
    return true;
}

bool NativeRenderGlyph(unsigned char character, NativeGlyph& glyph)
{
    glyph = NativeGlyph{};
    const char narrow = static_cast<char>(character);
    wchar_t wide = 0;
    if (NativeFont.dc == nullptr ||
        MultiByteToWideChar(westernCodePage, 0, &narrow, 1, &wide, 1) != 1) {
        return false;
    }
    // A FIXED holds its fraction first, so {0, 1} is 1.0.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    // With no buffer the call only measures: it returns the bytes needed, 0 for a blank such as
    // the space.
    DWORD size = GetGlyphOutlineW(NativeFont.dc, wide, GGO_BITMAP, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR) {
        return false;
    }
    std::vector<unsigned char> bits(size);
    if (size > 0 && GetGlyphOutlineW(NativeFont.dc, wide, GGO_BITMAP, &metrics, size, bits.data(),
                                     &identity) == GDI_ERROR) {
        return false;
    }
    glyph.advance = metrics.gmCellIncX;
    if (size == 0) {
        return true; // a blank: room, no ink
    }
    glyph.left = metrics.gmptGlyphOrigin.x;
    glyph.top = metrics.gmptGlyphOrigin.y;
    glyph.width = static_cast<int>(metrics.gmBlackBoxX);
    glyph.height = static_cast<int>(metrics.gmBlackBoxY);
    CopyMonochromeRows(bits, glyph);
    return true;
}

void NativeCloseDialogFont()
{
    // DeleteObject fails on a font that is still selected into a context, so the old one goes back
    // first.
    if (NativeFont.previousFont != nullptr) {
        SelectObject(NativeFont.dc, NativeFont.previousFont);
    }
    if (NativeFont.font != nullptr) {
        DeleteObject(NativeFont.font);
    }
    if (NativeFont.dc != nullptr) {
        DeleteDC(NativeFont.dc);
    }
    NativeFont = NativeFontRecord{};
}
