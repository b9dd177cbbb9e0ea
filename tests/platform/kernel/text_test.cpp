/*
 * Checks length, case mapping, comparison and formatting of text in a one-byte ANSI code page,
 * where accented letters have codes above 0x7F. Such codes are negative where plain char is
 * signed, so the case test converts to unsigned char before comparing. Formatting treats plain
 * integers as 16 bits wide and those with an l prefix as 32.
 */
#include "platform/kernel/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

TEST(Text, LengthCountsCharactersAndTakesNull)
{
    EXPECT_EQ(lstrlen("control.ini"), 11);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(Text, AnsiCaseMapsAccentedLettersAndLeavesTheRest)
{
    struct Case {
        unsigned char lower;
        unsigned char upper;
    };
    // Pairs of the ANSI code page, ends of each range included.
    for (Case c : {Case{'a', 'A'}, Case{'z', 'Z'}, Case{0xE0, 0xC0}, Case{0xE9, 0xC9},
                   Case{0xF6, 0xD6}, Case{0xF8, 0xD8}, Case{0xFE, 0xDE}}) {
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(c.lower))), c.upper);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(c.upper))), c.lower);
    }
    // Division and multiplication signs, sharp s and y-diaeresis have no pair here.
    for (char same : std::string("\xF7\xD7\xDF\xFF@[`{1\xBF")) {
        EXPECT_EQ(AnsiUpperChar(same), same);
        EXPECT_EQ(AnsiLowerChar(same), same);
    }
    char text[] = "Caf\xE9 \xFF\xF7!";
    // The text is changed in place and the same pointer comes back.
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "CAF\xC9 \xFF\xF7!");
}

TEST(Text, CompareIgnoresCaseAndOrdersAsUnsignedBytes)
{
    EXPECT_EQ(lstrcmpi("Screen Saver.Nimbrel", "screen saver.NIMBREL"), 0);
    EXPECT_EQ(lstrcmpi("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
    EXPECT_GT(lstrcmpi("abd", "ABC"), 0);
    EXPECT_LT(lstrcmpi("ab", "abc"), 0);
    EXPECT_GT(lstrcmpi("\xE0", "z"), 0); // accented letters sort above ASCII
    // A null pointer compares as an empty string, in line with lstrlen giving 0 for it.
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

TEST(Text, FormatsEachConversion)
{
    struct Case {
        std::string expected;
        std::string actual;
    };
    // Checks in passing that the returned count is the length without the terminator.
    auto format = [](const char* pattern, auto... args) {
        char out[1024];
        std::int16_t count = wsprintf(out, pattern, args...);
        EXPECT_EQ(count, static_cast<std::int16_t>(std::string(out).size()));
        return std::string(out);
    };
    std::int16_t minusOne = -1;
    // Plain conversions keep the low 16 bits, then apply the sign: -1 prints as 65535 with %u and
    // ffff with %x, and 0x8000 prints as -32768 with %d.
    const Case cases[] = {
        {"0", format("%u", 0)},
        {"600", format("%u", 600)},
        {"65535", format("%u", minusOne)},
        {"-1", format("%d", minusOne)},
        {"-32768", format("%d", 0x8000)},
        {"ffff", format("%x", minusOne)},
        {"BEEF", format("%X", 0xBEEF)},
        {"4294967295", format("%lu", 0xFFFFFFFFu)},
        {"-2147483648", format("%ld", INT32_MIN)},
        {"12345678", format("%lx", 0x12345678u)},
        {"  42|42  |00042|-0042", format("%4d|%-4d|%05u|%05d", 42, 42, 42, -42)},
        {"x=A, s=[ ab][ab ]", format("x=%c, s=[%3s][%-3s]", 'A', "ab", "ab")},
        {"100%", format("%d%%", 100)},
        {"(null)", format("%s", static_cast<const char*>(nullptr))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Text, FormatStopsAtTheBufferLimit)
{
    // 3000 characters are cut to 1023 plus the terminator. The '#' at index 1024 shows that
    // nothing was written beyond, though the array is larger.
    std::string longText(3000, 'x');
    char out[1100];
    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(wsprintf(out, "%s%s", longText.c_str(), "tail"), 1023);
    EXPECT_EQ(out[1023], '\0');
    EXPECT_EQ(out[1024], '#');
}
