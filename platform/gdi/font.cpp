#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 8 points at 96 dots per inch, the size the dialog templates ask for.
constexpr int pointSize = 8;
constexpr int dotsPerInch = 96;
constexpr int fallbackWidth = 6;
constexpr int fallbackAscent = 10;
constexpr int fallbackDescent = 3;

struct SystemFontRecord {
    bool opened = false;  // the font was looked for (found or not)
    bool useFile = false; // take `file` instead of asking fontconfig
    std::string file;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontMetrics metrics;
    std::array<Glyph, 256> glyphs{};
    std::array<bool, 256> rendered{};
};

SystemFontRecord SystemFont;

// What the characters 0x80..0x9F of the ANSI code page are in Unicode; the
// rest of the code page is Latin-1. Holes map to the replacement mark.
// clang-format off
constexpr std::array<char32_t, 32> ansiHighControls = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};
// clang-format on

char32_t UnicodeOf(unsigned char character)
{
    if (character >= 0x80 && character <= 0x9F) {
        return ansiHighControls[character - 0x80];
    }
    return character;
}

// A font of fixed sizes only (a bitmap font) is taken at the size nearest
// to the one asked for.
bool SelectNearestFixedSize(FT_Face face)
{
    if (face->num_fixed_sizes <= 0) {
        return false;
    }
    const int wanted = (pointSize * dotsPerInch + 36) / 72;
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - wanted) <
            std::abs(face->available_sizes[best].height - wanted)) {
            best = i;
        }
    }
    return FT_Select_Size(face, best) == 0;
}

bool OpenFace(const char* path)
{
    FT_Face face = nullptr;
    if (FT_New_Face(SystemFont.library, path, 0, &face) != 0) {
        return false;
    }
    if (FT_Set_Char_Size(face, 0, pointSize * 64, dotsPerInch, dotsPerInch) != 0 &&
        !SelectNearestFixedSize(face)) {
        FT_Done_Face(face);
        return false;
    }
    SystemFont.face = face;
    return true;
}

FcPattern* DialogFontPattern()
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Among bitmap fonts, those nearest the dialogs' size come first.
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pointSize * dotsPerInch / 72.0);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The best match for the dialog font first, then any other font that
// fontconfig knows, until one opens.
bool OpenFontconfigFace()
{
    if (FcInit() == FcFalse) {
        return false;
    }
    FcPattern* pattern = DialogFontPattern();
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    bool opened = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !opened; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            opened = OpenFace(reinterpret_cast<const char*>(file));
        }
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    return opened;
}

void MeasureFace()
{
    const FT_Size_Metrics& size = SystemFont.face->size->metrics;
    SystemFont.metrics.ascent = static_cast<int>((size.ascender + 63) >> 6);
    SystemFont.metrics.descent = static_cast<int>((-size.descender + 63) >> 6);
}

void OpenFont()
{
    SystemFont.opened = true;
    SystemFont.metrics = FontMetrics{};
    bool opened = false;
    if (FT_Init_FreeType(&SystemFont.library) == 0) {
        opened = SystemFont.useFile ? OpenFace(SystemFont.file.c_str()) : OpenFontconfigFace();
    }
    if (opened) {
        SystemFont.metrics.hasFont = true;
        MeasureFace();
    } else {
        SystemFont.metrics.ascent = fallbackAscent;
        SystemFont.metrics.descent = fallbackDescent;
        if (!SystemFont.useFile) {
            std::fputs("nimbrel: fontconfig offers no font that opens; dialogs show no text\n",
                       stderr);
        }
    }
    // The old system's rule: the 52 letters' widths, averaged and rounded.
    int total = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        total += FontGlyph(static_cast<unsigned char>(letter)).advance;
        total += FontGlyph(static_cast<unsigned char>(letter - 'A' + 'a')).advance;
    }
    SystemFont.metrics.averageWidth = (total / 26 + 1) / 2;
}

void EnsureFont()
{
    if (!SystemFont.opened) {
        OpenFont();
    }
}

void CopyMonochromeBitmap(const FT_Bitmap& bitmap, Glyph& glyph)
{
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.ink.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1
                                                               : row[x] >= 128;
            glyph.ink[static_cast<std::size_t>(y) * glyph.width + x] = set ? 1 : 0;
        }
    }
}

Glyph RenderGlyph(unsigned char character)
{
    Glyph glyph;
    if (SystemFont.face == nullptr) {
        glyph.advance = fallbackWidth;
        return glyph;
    }
    // Hinted outlines rendered to one bit a pixel: crisp at this small size.
    FT_UInt index = FT_Get_Char_Index(SystemFont.face, UnicodeOf(character));
    if (FT_Load_Glyph(SystemFont.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = SystemFont.face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    CopyMonochromeBitmap(slot->bitmap, glyph);
    return glyph;
}

} // namespace

const FontMetrics& CurrentFontMetrics()
{
    EnsureFont();
    return SystemFont.metrics;
}

const Glyph& FontGlyph(unsigned char character)
{
    EnsureFont();
    if (!SystemFont.rendered[character]) {
        SystemFont.glyphs[character] = RenderGlyph(character);
        SystemFont.rendered[character] = true;
    }
    return SystemFont.glyphs[character];
}

void ReopenFont(const char* path)
{
    if (SystemFont.face != nullptr) {
        FT_Done_Face(SystemFont.face);
    }
    if (SystemFont.library != nullptr) {
        FT_Done_FreeType(SystemFont.library);
    }
    SystemFont = SystemFontRecord{};
    SystemFont.useFile = path != nullptr;
    SystemFont.file = path != nullptr ? path : "";
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps blocks from parsing its configuration files that it never
// frees, whatever its caller does, and so does libdbus for the session-bus
// connection that SDL's video opens; the sanitizer build must not report them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
