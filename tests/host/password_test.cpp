/*
 * Pins down how a password is scrambled in place, by fixed results and by general properties.
 * ScramblePassword makes a forward pass and, for longer texts, a backward one. Both are built from
 * single steps that take a new character only if it is acceptable, which ScrambleStep is tested
 * for on its own.
 */
#include "host/password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Scrambled(std::string text)
{
    ScramblePassword(text.data());
    return text;
}

} // namespace

TEST(ScramblePassword, EmptyTextStaysEmpty)
{
    // The bytes behind the terminator show that nothing past the end of the text is written.
    char text[4] = {0, 'x', 'y', 0};
    ScramblePassword(text);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 'x');
}

TEST(ScramblePassword, OneCharacterGetsTheForwardPassOnly)
{
    // 'A' ^ 1 = '@', then '@' ^ 0x2A = 'j'; a backward pass would change it again.
    EXPECT_EQ(Scrambled("A"), "j");
    // '9' ^ 1 = '8', '8' ^ 0x2A = 0x12 is not acceptable, so '8' stays.
    EXPECT_EQ(Scrambled("9"), "8");
}

TEST(ScramblePassword, KnownFormsOfLongerTexts)
{
    // "AB": forward 'C'->'i', '@'->'A'->'('; backward 0x28^2=0x2A, then
    // 0x2A^0x2A=0 is refused; 'i'^2='k', ^0, ^'*' = 'A'.
    EXPECT_EQ(Scrambled("AB"), "A*");
    EXPECT_EQ(Scrambled("SECRET"), "9j/l>{");
    EXPECT_EQ(Scrambled("PASSWORD1"), "zjX1llB29");
    EXPECT_EQ(Scrambled(std::string(20, 'X')), "L>?LrpJ97Esu@20CrrM/");
}

TEST(ScramblePassword, IgnoresLetterCaseAndIsDeterministic)
{
    std::string upper = Scrambled("PASSWORD1");
    EXPECT_EQ(Scrambled("password1"), upper);
    EXPECT_EQ(Scrambled("PaSsWoRd1"), upper);
    EXPECT_EQ(Scrambled("PASSWORD1"), upper);
    EXPECT_NE(Scrambled("PASSWORD2"), upper);
}

TEST(ScramblePassword, KeepsTheLengthAndStaysPrintable)
{
    // The scrambling works on a zero-ended text, so a zero inside the result would cut the stored
    // form short. The last sample has bytes above 0x7F.
    for (std::string text : {"a", "zz", "hello world", "~~~~~~~~~~~~~~~~~~~~", "\xe9t\xe9"}) {
        std::string form = Scrambled(text);
        ASSERT_EQ(form.size(), text.size()) << text;
        for (char c : form)
            EXPECT_NE(static_cast<unsigned char>(c), 0) << text;
    }
}

TEST(ScrambleStep, AcceptsOnlyTheCharactersOfTheTable)
{
    struct Case {
        int x;
        bool acceptable;
    };
    const Case cases[] = {
        {0x00, false}, {0x01, false}, {0x20, false}, {0x21, true},  {0x3C, true},  {0x3D, false},
        {0x3E, true},  {0x5A, true},  {0x5B, false}, {0x5C, true},  {0x5D, false}, {0x5E, true},
        {0x7E, true},  {0x7F, false}, {0x80, false}, {0x90, false}, {0x91, true},  {0x92, true},
        {0x93, false}, {0x9F, false}, {0xA0, true},  {0xC9, true},  {0xFF, true},
    };
    for (const Case& c : cases) {
        // c ^ 1 gives x: acceptable x is taken, anything else keeps c.
        auto original = static_cast<BYTE>(c.x ^ 1);
        BYTE expected = c.acceptable ? static_cast<BYTE>(c.x) : original;
        // For x = 0x21 the original is 0x20, and 0x20 ^ 1 = 0x21 is taken. For x = 0x20 the
        // original is 0x21, and as 0x20 is refused, 0x21 comes back unchanged.
        EXPECT_EQ(ScrambleStep(original, 1), expected) << std::hex << c.x;
    }
}
