/*
 * Checks that JoinArguments puts one blank between arguments and keeps empty ones and blanks
 * within them.
 */
#include "app/nimbrel_command.h"

#include <gtest/gtest.h>

TEST(NimbrelCommand, ArgumentsAreJoinedWithSingleBlanks)
{
    EXPECT_EQ(JoinArguments({}), "");
    EXPECT_EQ(JoinArguments({"/s"}), "/s");
    EXPECT_EQ(JoinArguments({" /s"}), " /s");
    EXPECT_EQ(JoinArguments({"/s", "x"}), "/s x");
    EXPECT_EQ(JoinArguments({"", ""}), " ");
}
