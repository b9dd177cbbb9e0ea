/*
 * Splits text into lines, measures them and paints them glyph by glyph through a Painter.
 * MeasureText and PaintText share LayOutText, so the same text, flags and width break alike in
 * both. Lines are offsets into the caller's text, which must stay unchanged until painting is
 * done. ShownWidth and PaintLine each interpret '&' prefixes and must keep to the same rules, or
 * aligned text would be drawn at the wrong place.
 */
#include "platform/gdi/text.h"

#include "platform/gdi/font.h"
#include "platform/kernel/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One laid-out line: a stretch of the source text, '&' prefixes included.
struct TextLine {
    std::size_t start = 0;
    std::size_t length = 0;
    int width = 0;
};

bool UsesPrefixes(UINT flags)
{
    return (flags & TEXT_NOPREFIX) == 0;
}

// The width of text[start, end) as drawn: a prefix '&' takes no room.
int ShownWidth(const char* text, std::size_t start, std::size_t end, bool prefixes)
{
    int width = 0;
    for (std::size_t i = start; i < end; ++i) {
        // "&File" is as wide as "File", and "a&&b" counts a, one '&' and b.
        if (prefixes && text[i] == '&' && i + 1 < end) {
            ++i; // "&x" shows x, "&&" shows '&'
        } else if (prefixes && text[i] == '&') {
            continue; // a lone '&' at the end shows nothing
        }
        width += FontGlyph(static_cast<unsigned char>(text[i])).advance;
    }
    return width;
}

// Where a character-by-character break of a word too wide for a line goes:
// as many characters as fit, at least one, never between '&' and its letter.
std::size_t CharacterBreak(const char* text, std::size_t start, std::size_t end, int maxWidth,
                           bool prefixes)
{
    std::size_t fit = start;
    std::size_t next = start;
    while (next < end) {
        // An '&' and the character after it are taken as one step of two, so a break cannot fall
        // between them.
        std::size_t after = next + (prefixes && text[next] == '&' && next + 1 < end ? 2 : 1);
        // The first step is accepted whatever its width; without that a very narrow line would
        // take nothing and WrapParagraph would never advance.
        if (fit > start && ShownWidth(text, start, after, prefixes) > maxWidth) {
            break;
        }
        fit = after;
        next = after;
    }
    return fit;
}

// Breaks the paragraph text[start, end) into lines at most maxWidth wide,
// between words; the blanks at a break are dropped.
void WrapParagraph(const char* text, std::size_t start, std::size_t end, int maxWidth,
                   bool prefixes, std::vector<TextLine>& lines)
{
    std::size_t lineStart = start;
    // The body runs at least once, so an empty paragraph still yields a line of width 0 and keeps
    // its height.
    do {
        std::size_t fit = lineStart;
        std::size_t wordEnd = lineStart;
        bool wordFits = true;
        while (wordEnd < end && wordFits) {
            // The search starts one past wordEnd, which stands on the blank that ended the
            // previous word and would otherwise be found again. With characters 10 wide and a
            // limit of 70, "one two six" fits up to offset 7, and the next line starts at 8.
            const void* blank = std::memchr(text + wordEnd + 1, ' ', end - wordEnd - 1);
            std::size_t nextEnd =
                blank != nullptr ? static_cast<std::size_t>(static_cast<const char*>(blank) - text)
                                 : end;
            wordFits = ShownWidth(text, lineStart, nextEnd, prefixes) <= maxWidth;
            // A first word that is too wide still moves wordEnd while fit stays put; that pair of
            // values is what sends the word to CharacterBreak below.
            if (wordFits || fit == lineStart) {
                wordEnd = nextEnd;
            }
            if (wordFits) {
                fit = nextEnd;
            }
        }
        if (fit == lineStart && wordEnd > lineStart) {
            fit = CharacterBreak(text, lineStart, wordEnd, maxWidth, prefixes);
        }
        lines.push_back({lineStart, fit - lineStart, ShownWidth(text, lineStart, fit, prefixes)});
        lineStart = fit;
        while (lineStart < end && text[lineStart] == ' ') {
            ++lineStart;
        }
    } while (lineStart < end);
}

std::vector<TextLine> LayOutText(const char* text, UINT flags, int maxWidth)
{
    std::vector<TextLine> lines;
    bool prefixes = UsesPrefixes(flags);
    std::size_t length = text != nullptr ? std::strlen(text) : 0;
    std::size_t start = 0;
    for (;;) {
        const void* feed = std::memchr(text + start, '\n', length - start);
        std::size_t end = feed != nullptr
                              ? static_cast<std::size_t>(static_cast<const char*>(feed) - text)
                              : length;
        // The carriage return of a CR LF pair is not part of the line. The test against start
        // keeps an empty paragraph from looking at the character before it.
        std::size_t shownEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        if ((flags & TEXT_WORDWRAP) != 0) {
            WrapParagraph(text, start, shownEnd, maxWidth, prefixes, lines);
        } else {
            // Without TEXT_WORDWRAP maxWidth plays no part, and a line may be wider than it.
            lines.push_back({start, shownEnd - start, ShownWidth(text, start, shownEnd, prefixes)});
        }
        // The end is reached only when no feed is left, so "a\n" gives two lines, the second
        // empty.
        if (feed == nullptr) {
            return lines;
        }
        start = end + 1;
    }
}

void PaintGlyph(Painter& painter, int x, int baseline, const Glyph& glyph, BYTE colour)
{
    for (int row = 0; row < glyph.height; ++row) {
        const BYTE* ink = glyph.ink.data() + static_cast<std::size_t>(row) * glyph.width;
        // glyph.top counts upwards from the baseline: with baseline 20 and top 9 the first row
        // lands on y = 11.
        int y = baseline - glyph.top + row;
        for (int column = 0; column < glyph.width; ++column) {
            // Ink is either there or not: any value but 0 paints the full colour, with no
            // blending.
            if (ink[column] != 0) {
                painter.SetPixel(x + glyph.left + column, y, colour);
            }
        }
    }
}

void PaintLine(Painter& painter, int x, int top, const char* text, const TextLine& line,
               bool prefixes, BYTE colour)
{
    int baseline = top + TextAscent();
    std::size_t end = line.start + line.length;
    for (std::size_t i = line.start; i < end; ++i) {
        bool underline = false;
        if (prefixes && text[i] == '&') {
            if (i + 1 == end) {
                break;
            }
            ++i;
            // "&&" draws a plain '&'; only a character behind a single '&' is underlined.
            underline = text[i] != '&';
        }
        const Glyph& glyph = FontGlyph(static_cast<unsigned char>(text[i]));
        PaintGlyph(painter, x, baseline, glyph, colour);
        if (underline && CurrentFontMetrics().hasFont) {
            painter.HorizontalLine(x, x + glyph.advance, baseline + 1, colour);
        }
        // Moves on by the same advance that ShownWidth adds up, so the painted line ends where its
        // measured width says.
        x += glyph.advance;
    }
}

int AlignedLeft(const RECT& area, int width, UINT flags)
{
    // TEXT_RIGHT wins when both alignment flags are set. A line wider than the area then starts
    // left of it, and PaintText's clip cuts the excess.
    if ((flags & TEXT_RIGHT) != 0) {
        return area.right - width;
    }
    if ((flags & TEXT_CENTRE) != 0) {
        return area.left + (area.right - area.left - width) / 2;
    }
    return area.left;
}

} // namespace

TextBaseUnits GetTextBaseUnits()
{
    const FontMetrics& metrics = CurrentFontMetrics();
    return TextBaseUnits{static_cast<std::int16_t>(metrics.averageWidth),
                         static_cast<std::int16_t>(TextLineHeight())};
}

int TextLineHeight()
{
    const FontMetrics& metrics = CurrentFontMetrics();
    return metrics.ascent + metrics.descent;
}

int TextAscent()
{
    return CurrentFontMetrics().ascent;
}

int TextWidth(const char* text, std::size_t length)
{
    // Prefixes are off here, so each '&' counts as an ordinary character. The text must hold at
    // least length characters, as no terminator is looked for.
    return text != nullptr ? ShownWidth(text, 0, length, false) : 0;
}

TextExtent MeasureText(const char* text, UINT flags, int maxWidth)
{
    TextExtent extent;
    std::vector<TextLine> lines = LayOutText(text, flags, maxWidth);
    for (const TextLine& line : lines) {
        extent.width = std::max(extent.width, line.width);
    }
    // Empty lines count towards the height too.
    extent.height = static_cast<int>(lines.size()) * TextLineHeight();
    return extent;
}

void PaintText(Painter& painter, const RECT& area, const char* text, UINT flags, BYTE colour)
{
    if (text == nullptr || !CurrentFontMetrics().hasFont) {
        return;
    }
    // The clip is narrowed on a copy, so the caller's painter keeps its own.
    Painter inside = painter;
    inside.IntersectClip(area);
    std::vector<TextLine> lines = LayOutText(text, flags, area.right - area.left);
    int lineHeight = TextLineHeight();
    int top = area.top;
    if ((flags & TEXT_VCENTRE) != 0) {
        // Text taller than the area gives a negative offset and loses about as much at the top as
        // at the bottom: two lines of 16 in a height of 20 start at -6.
        top += (area.bottom - area.top - static_cast<int>(lines.size()) * lineHeight) / 2;
    }
    for (const TextLine& line : lines) {
        PaintLine(inside, AlignedLeft(area, line.width, flags), top, text, line,
                  UsesPrefixes(flags), colour);
        top += lineHeight;
    }
}

char MnemonicOf(const char* text)
{
    for (const char* at = text; at != nullptr && *at != '\0'; ++at) {
        if (*at != '&') {
            continue;
        }
        if (at[1] != '&') {
            return AnsiUpperChar(at[1]);
        }
        // Steps over the second '&' of a pair, so that it is not taken for a prefix: in "&&&x" the
        // mnemonic comes from x.
        ++at;
    }
    // Null text, or text without a single '&', ends here with 0.
    return 0;
}

void UseTextFontFile(const char* path)
{
    ReopenFont(path);
}
