#include "platform/gdi/xrgb_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr std::uint32_t untouched = 0xDEADBEEF;

// Random indices and a table whose every entry, all four bytes of it, differs.
struct RandomRows {
    std::vector<BYTE> source;
    XrgbTable table{};

    RandomRows(std::size_t size, unsigned seed)
    {
        std::mt19937 random(seed);
        source.resize(size);
        for (BYTE& index : source)
            index = static_cast<BYTE>(random());
        for (std::uint32_t& entry : table)
            entry = static_cast<std::uint32_t>(random());
    }
};

// Converts `width` x `rows` pixels from source offset `skip` into rows two
// pixels longer than needed, one on either side: those must stay untouched.
std::vector<std::uint32_t> Converted(void (*convert)(const XrgbRows&, const XrgbTable&),
                                     const RandomRows& data, int width, int rows, int sourcePitch,
                                     int skip)
{
    const int targetPitch = width + 2;
    std::vector<std::uint32_t> target(static_cast<std::size_t>(targetPitch) * rows, untouched);
    convert(XrgbRows{data.source.data() + skip, static_cast<std::size_t>(sourcePitch),
                     target.data() + 1, static_cast<std::size_t>(targetPitch) * 4, width, rows},
            data.table);
    return target;
}

std::vector<std::uint32_t> Expected(const RandomRows& data, int width, int rows, int sourcePitch,
                                    int skip)
{
    const int targetPitch = width + 2;
    std::vector<std::uint32_t> target(static_cast<std::size_t>(targetPitch) * rows, untouched);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE index = data.source[static_cast<std::size_t>(skip + y * sourcePitch + x)];
            target[static_cast<std::size_t>(y * targetPitch + 1 + x)] = data.table[index];
        }
    }
    return target;
}

// Widths around the 4- and 64-pixel steps of the two ways, from a source
// offset that is not aligned, and a whole frame row of a large screen.
TEST(XrgbRows, BothWaysGiveTheTablesEntryForEveryPixelAndTouchNothingElse)
{
    struct Case {
        int width;
        int rows;
    };
    const Case cases[] = {{1, 3},  {3, 2},  {4, 1},   {15, 4},  {16, 2},  {17, 3},   {63, 2},
                          {64, 3}, {65, 2}, {127, 1}, {129, 3}, {200, 5}, {1923, 2}, {3840, 1}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        const int sourcePitch = c.width + 7;
        const int skip = 5;
        RandomRows data(static_cast<std::size_t>(skip + sourcePitch * c.rows), seed++);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.rows);
        std::vector<std::uint32_t> expected = Expected(data, c.width, c.rows, sourcePitch, skip);
        EXPECT_EQ(Converted(ConvertRowsByTable, data, c.width, c.rows, sourcePitch, skip),
                  expected);
        EXPECT_EQ(Converted(ConvertRowsByBytePermutes, data, c.width, c.rows, sourcePitch, skip),
                  expected);
        // One top byte in every entry, as in XRGB and RGBA tables.
        for (std::uint32_t& entry : data.table)
            entry = (entry & 0x00FFFFFF) | 0xA5000000;
        EXPECT_EQ(Converted(ConvertRowsByBytePermutes, data, c.width, c.rows, sourcePitch, skip),
                  Expected(data, c.width, c.rows, sourcePitch, skip));
    }
}

TEST(XrgbRows, ByteTablesTakeEachIndexFromItsOwnQuarter)
{
    if (!BytePermutesAvailable())
        GTEST_SKIP() << "this processor converts by table only";
    // Every index once, in a row and reversed: each entry comes from the
    // right one of the four 64-entry registers.
    RandomRows data(512, 99);
    for (int i = 0; i < 256; ++i) {
        data.source[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
        data.source[static_cast<std::size_t>(511 - i)] = static_cast<BYTE>(i);
    }
    EXPECT_EQ(Converted(ConvertRowsByBytePermutes, data, 512, 1, 512, 0),
              Expected(data, 512, 1, 512, 0));
}

} // namespace
