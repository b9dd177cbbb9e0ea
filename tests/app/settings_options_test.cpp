/*
 * Checks how the settings switches are picked out of a command line. Each test hands its arguments
 * to a helper that runs the parser on a copy and returns the verdict, the arguments left over, the
 * values given and the error text together. The tests go from accepted spellings and effect names
 * to the refused values and the wording of their errors. Every call starts with a fresh record, so
 * no value carries over from one command line to the next.
 */
#include "app/settings_options.h"

#include <gtest/gtest.h>

namespace {

struct Taken {
    bool accepted;
    std::vector<std::string> rest;
    SettingsOverrideRecord given;
    std::string error;
};

// The vector comes by value because the parser removes the switches it knows from it in place;
// what remains becomes rest.
Taken Take(std::vector<std::string> arguments)
{
    Taken taken;
    taken.accepted = TakeSettingsOptions(arguments, taken.given, taken.error);
    taken.rest = arguments;
    return taken;
}

} // namespace

TEST(SettingsOptions, SwitchesAreTakenOutAnywhereAndTheRestKeepsItsOrder)
{
    // Mixes "--name value" with "--name=value" and uses values at the edge of their ranges, such
    // as speed 0 and image duration 1. The capital in "Course" shows that case is ignored.
    Taken taken = Take({"--speed", "0", "/s", "--roughness=100", "--effect", "Course",
                        "--palette-duration", "600", "--image-duration", "1", "--no-shifted"});
    ASSERT_TRUE(taken.accepted) << taken.error;
    EXPECT_EQ(taken.rest, std::vector<std::string>{"/s"});
    EXPECT_EQ(taken.given.Speed, 0);
    EXPECT_EQ(taken.given.Roughness, 100);
    EXPECT_EQ(taken.given.Effect, 3);
    EXPECT_EQ(taken.given.Duration, 600);
    EXPECT_EQ(taken.given.ImageDuration, 1);
    EXPECT_EQ(taken.given.Shifted, 0);

    // Switches the parser does not know, with or without an equals sign, stay in place along with
    // their values.
    taken = Take({"record", "--out", "a.gif", "--shifted", "--size=64x48"});
    ASSERT_TRUE(taken.accepted);
    EXPECT_EQ(taken.rest, (std::vector<std::string>{"record", "--out", "a.gif", "--size=64x48"}));
    EXPECT_EQ(taken.given.Shifted, 1);
    EXPECT_FALSE(taken.given.Roughness);
}

TEST(SettingsOptions, EveryEffectHasItsNumber)
{
    const char* names[] = {"bugify", "striped", "smooth", "course", "random"};
    // The position in names is the expected number, so "course" must give 3.
    for (std::int16_t effect = 0; effect < 5; ++effect)
        EXPECT_EQ(Take({"--effect", names[effect]}).given.Effect, effect) << names[effect];
    EXPECT_EQ(Take({"--effect=Coarse"}).given.Effect, 3); // the word the dialog's "course" means
}

TEST(SettingsOptions, ShiftedTakesYesOrNoAfterAnEqualsSign)
{
    const std::pair<const char*, std::int16_t> accepted[] = {
        {"--shifted", 1},   {"--no-shifted", 0}, {"--shifted=yes", 1}, {"--shifted=YES", 1},
        {"--shifted=1", 1}, {"--shifted=no", 0}, {"--shifted=0", 0},
    };
    for (const auto& [argument, shifted] : accepted) {
        // The "/s" behind each switch shows that a bare --shifted does not take the next argument
        // as its value.
        Taken taken = Take({argument, "/s"});
        ASSERT_TRUE(taken.accepted) << argument << " " << taken.error;
        EXPECT_EQ(taken.given.Shifted, shifted) << argument;
        EXPECT_EQ(taken.rest, std::vector<std::string>{"/s"}) << argument;
    }
    for (const char* refused : {"--shifted=", "--shifted=maybe", "--shifted=2"}) {
        Taken taken = Take({refused});
        EXPECT_FALSE(taken.accepted) << refused;
        EXPECT_NE(taken.error.find("yes, no, 1 or 0"), std::string::npos) << taken.error;
    }
}

TEST(SettingsOptions, ValuesOutsideTheDialogsRangesAndBadNamesAreRefused)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--roughness", "0"},
        {"--roughness", "101"},
        {"--image-duration", "0"},
        {"--image-duration", "601"},
        {"--palette-duration", "0"},
        {"--palette-duration", "601"},
        {"--speed", "201"},
        {"--speed", "-1"},
        {"--speed", "+5"},
        {"--speed", "5x"},
        {"--speed", ""},
        {"--speed=99999999"},
        {"--effect", "fancy"},
        {"--effect="},
        {"/s", "--roughness"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        Taken taken = Take(arguments);
        EXPECT_FALSE(taken.accepted) << arguments[0] << " " << arguments.back();
        // Only the row starting with "/s" ends in a switch without its value; the other errors
        // need only name a switch.
        EXPECT_NE(taken.error.find(arguments[0] == "/s" ? "needs a value" : "--"),
                  std::string::npos)
            << taken.error;
    }
    EXPECT_EQ(Take({"--speed", "201"}).error, "--speed takes a whole number 0..200, not \"201\"");
}
