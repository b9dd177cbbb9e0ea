/*
 * Runs AnsiFromUtf8 on pairs of UTF-8 input and expected Windows-1252 bytes; what has no place
 * there vanishes without a substitute.
 */
#include "platform/display/ansi_text.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    // Literals are split after an escape when a hex digit follows, since the compiler would read
    // \xADb as one escape. As C strings, the cases cannot contain a zero byte.
    const char* utf8;
    const char* ansi;
};

class AnsiFromUtf8Test : public testing::TestWithParam<Conversion> {};

TEST_P(AnsiFromUtf8Test, KeepsWhatTheCodePageHoldsAndDropsTheRest)
{
    EXPECT_EQ(AnsiFromUtf8(GetParam().utf8), GetParam().ansi);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AnsiFromUtf8Test,
    testing::Values(Conversion{"Secret 42!", "Secret 42!"},
                    Conversion{"\xC3\xA9t\xC3\xA9 \xC3\x9F\xC3\xBF", "\xE9t\xE9 \xDF\xFF"}, // Latin-1
                    Conversion{"\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC5\xBD",           // euro, quotes, Z caron
                               "\x80 \x93q\x94 \x8E"},
                    Conversion{"a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80" "c", "abc"},            // CJK, emoji
                    Conversion{"a\tb\x7F" "c\xC2\x85" "d", "abcd"},                        // control codes
                    Conversion{"a\xC0\xAF" "b\xED\xA0\x80" "c\xE2\x82" "d\xFF", "abcd"}, // malformed
                    Conversion{"\xC3", ""}));
// clang-format on

} // namespace
