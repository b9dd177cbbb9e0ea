#include "app/display_choice.h"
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

TEST(DisplayChoice, ForcedOrFromTheEnvironment)
{
    DisplayKind kind{};
    std::string error;
    EXPECT_TRUE(ChooseDisplay("headless", ":0", nullptr, kind, error));
    EXPECT_EQ(kind, DisplayKind::Headless);
    // No real display in this build yet: one that is reachable is not used.
    EXPECT_TRUE(ChooseDisplay(nullptr, ":0", "wayland-0", kind, error));
    EXPECT_EQ(kind, DisplayKind::Headless);
    EXPECT_TRUE(ChooseDisplay("", nullptr, nullptr, kind, error));
    EXPECT_EQ(kind, DisplayKind::Headless);
    EXPECT_FALSE(ChooseDisplay("sdl", ":0", nullptr, kind, error));
    EXPECT_NE(error.find("sdl"), std::string::npos);
    EXPECT_FALSE(ChooseDisplay("x11", nullptr, nullptr, kind, error));
    EXPECT_NE(error.find("headless or sdl"), std::string::npos);
}
