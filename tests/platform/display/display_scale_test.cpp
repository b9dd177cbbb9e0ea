/*
 * Checks how a display scale is derived from a dots-per-inch value, a factor, the text of the X
 * resources or the NIMBREL_SCALE variable. Numbers become a whole scale, while the text and the
 * variable may give no value at all.
 */
#include "platform/display/display_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DisplayScale, DotsPerInchAndFactorsRoundToAWholeScaleOfAtLeastOne)
{
    // The value is divided by 96 and rounded: 143 gives 1.49 and so 1, 144 gives 1.5 and so 2. The
    // result is held within 1..8, as 0 and 10000 show.
    const std::pair<double, int> dpis[] = {{96, 1},  {120, 1}, {143, 1}, {144, 2},  {192, 2},
                                           {288, 3}, {48, 1},  {0, 1},   {10000, 8}};
    for (const auto& [dpi, scale] : dpis)
        EXPECT_EQ(ScaleOfDpi(dpi), scale) << dpi;
    const std::pair<double, int> factors[] = {{1.25, 1}, {1.5, 2}, {1.75, 2}, {2.25, 2}, {0.5, 1}};
    for (const auto& [factor, scale] : factors)
        EXPECT_EQ(ScaleOfFactor(factor), scale) << factor;
}

TEST(DisplayScale, TheResourcesGiveXftDpi)
{
    EXPECT_EQ(XftDpiOf("Xft.dpi:\t192\n"), 192.0);
    EXPECT_EQ(
        XftDpiOf("*background:\tgrey\nXft.antialias:\t1\nXft.dpi:   144.5  \nXft.hinting:\t1"),
        144.5);
    EXPECT_FALSE(XftDpiOf(""));
    EXPECT_FALSE(XftDpiOf("Xft.dpi:\n"));
    EXPECT_FALSE(XftDpiOf("Xft.dpi:\tlarge\n"));
    EXPECT_FALSE(XftDpiOf("Xft.dpi:\t-96\n"));
    // The name has to match from the start of its line, not just somewhere in it.
    EXPECT_FALSE(XftDpiOf("MyXft.dpi:\t192\n"));
}

TEST(DisplayScale, NimbrelScaleTakesAWholeNumberAndSaysWhenItIsNone)
{
    setenv("NIMBREL_SCALE", "3", 1);
    EXPECT_EQ(ScaleChosenByUser(), 3);
    for (const char* wrong : {"0", "9", "1.5", "2x", "-2", "two"}) {
        setenv("NIMBREL_SCALE", wrong, 1);
        // Capture starts before the call, which writes its complaint while it reads the variable.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ScaleChosenByUser()) << wrong;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("nimbrel: NIMBREL_SCALE takes a whole number 1..8, not \"") + wrong +
                      "\"\n");
    }
    setenv("NIMBREL_SCALE", "", 1);
    EXPECT_FALSE(ScaleChosenByUser());
    // Also keeps the setting from reaching later tests in the same process.
    unsetenv("NIMBREL_SCALE");
    EXPECT_FALSE(ScaleChosenByUser());
}

} // namespace
