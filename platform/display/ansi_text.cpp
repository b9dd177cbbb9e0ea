#include "platform/display/ansi_text.h"

#include <array>
#include <cstdint>

namespace {

// The code points of bytes 0x80..0x9F; 0 where the code page has no character.
// clang-format off
constexpr std::array<char32_t, 32> upperControlRow{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on

constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes the sequence at `at`, moving `at` past it; `invalid` for a
// malformed, overlong or surrogate sequence (which is skipped one byte).
char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    auto lead = static_cast<unsigned char>(text[at++]);
    int continuation = lead < 0x80    ? 0
                       : lead >= 0xF0 ? 3
                       : lead >= 0xE0 ? 2
                       : lead >= 0xC2 ? 1
                                      : -1;
    if (continuation < 0 || lead > 0xF4)
        return invalid;
    char32_t value = continuation == 0 ? lead : lead & (0x3F >> continuation);
    std::size_t start = at;
    for (int i = 0; i < continuation; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            at = start;
            return invalid;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    constexpr std::array<char32_t, 4> smallestOfLength{0, 0x80, 0x800, 0x10000};
    bool overlong = value < smallestOfLength[continuation];
    bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        at = start;
        return invalid;
    }
    return value;
}

// The code page's byte for a code point; 0 when it has none or it is a control code.
unsigned char AnsiByte(char32_t codePoint)
{
    if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < upperControlRow.size(); ++i) {
        if (upperControlRow[i] != 0 && upperControlRow[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

} // namespace

std::string AnsiFromUtf8(std::string_view utf8)
{
    std::string ansi;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t codePoint = NextCodePoint(utf8, at);
        if (codePoint == invalid)
            continue;
        if (unsigned char byte = AnsiByte(codePoint))
            ansi.push_back(static_cast<char>(byte));
    }
    return ansi;
}
