/*
 * Checks how the program picks a display from its environment, and what it says when it cannot get
 * one. The table cases call ChooseDisplay directly, without opening anything. The run tests start
 * the real binary with a controlled environment and judge its exit code and logged output, where 2
 * is the code expected for a display that is missing or does not answer.
 */
#include "app/display_choice.h"

#include "tests/support/process.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct ChoiceCase {
    DisplayEnvironment environment;
    // When this is false the case expects an error text, and the two fields below are not
    // compared.
    bool chosen;
    DisplayKind kind;
    // An empty string expects that no driver is imposed, which leaves the choice to SDL.
    const char* sdlDriver;
};

class ChooseDisplayTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseDisplayTest, FollowsTheForcedChoiceElseTheDisplayThatIsNamed)
{
    const ChoiceCase& c = GetParam();
    DisplayChoice choice;
    std::string error;
    // An assertion and not an expectation: if the outcome is the wrong one, the checks that follow
    // would look at a choice or an error that means nothing.
    ASSERT_EQ(ChooseDisplay(c.environment, choice, error), c.chosen) << error;
    if (!c.chosen) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.sdlDriver, c.sdlDriver);
}

// forced, DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET, SDL_VIDEODRIVER
INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseDisplayTest,
    testing::Values(
        ChoiceCase{{}, false, DisplayKind::Headless, ""},
        ChoiceCase{{"", "", "", "", ""}, false, DisplayKind::Headless, ""},
        ChoiceCase{{"headless"}, true, DisplayKind::Headless, ""},
        ChoiceCase{{nullptr, ":0"}, true, DisplayKind::Sdl, "x11"},
        ChoiceCase{{nullptr, nullptr, "wayland-0"}, true, DisplayKind::Sdl, "wayland"},
        ChoiceCase{{nullptr, "", nullptr, "5"}, true, DisplayKind::Sdl, "wayland"},
        // Both named: SDL's own order, or the user's SDL_VIDEODRIVER, which SDL reads.
        ChoiceCase{{nullptr, ":0", "wayland-0"}, true, DisplayKind::Sdl, ""},
        ChoiceCase{{nullptr, ":0", "wayland-0", nullptr, "wayland"}, true, DisplayKind::Sdl, ""},
        ChoiceCase{{nullptr, nullptr, "wayland-0", nullptr, "x11"}, true, DisplayKind::Sdl, ""},
        ChoiceCase{{"headless", ":0", "wayland-0"}, true, DisplayKind::Headless, ""},
        ChoiceCase{{"sdl", nullptr, "wayland-0"}, true, DisplayKind::Sdl, "wayland"},
        ChoiceCase{{"sdl"}, false, DisplayKind::Sdl, ""},
        ChoiceCase{{"x11", ":0"}, false, DisplayKind::Sdl, ""}));

class DisplayChoiceRunTest : public testing::Test {
protected:
    // Starts the binary with one switch. The variables that steer the choice are blanked first, so
    // the display of the machine running the tests cannot leak in, and the given ones then replace
    // the blanks. The runs of one test share a log path, so a test reads a run's output before it
    // starts the next.
    ChildProcess Start(const std::string& commandSwitch,
                       const std::map<std::string, std::string>& environment)
    {
        std::map<std::string, std::string> all{
            {"NIMBREL_HOME", home_.Home()}, {"NIMBREL_DISPLAY", ""}, {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},        {"WAYLAND_SOCKET", ""},  {"SDL_VIDEODRIVER", ""}};
        for (const auto& [name, value] : environment)
            all[name] = value;
        return ChildProcess({NIMBREL_BINARY, commandSwitch},
                            {.environment = all, .log = home_.Root() + "/output.log"});
    }

    // Belongs to the fixture, so it outlives the child processes, which are local to the test
    // bodies.
    TempHome home_;
};

TEST_F(DisplayChoiceRunTest, AForcedRealDisplayWithNoneNamedEndsWithTwoAndSaysSoOnce)
{
    // Forcing the real display names none by itself: DISPLAY and the Wayland variables are still
    // blank here.
    ChildProcess run = Start("/s", {{"NIMBREL_DISPLAY", "sdl"}});
    EXPECT_EQ(run.WaitFor(10s), 2);
    EXPECT_EQ(Occurrences(run.Output(), "no display"), 1u) << run.Output();
}

// With no display the saver would run unseen for ever, and so would the
// dialog that any other word opens: one line says why, and what to do.
TEST_F(DisplayChoiceRunTest, NoDisplayAtAllEndsWithTwoInOneLine)
{
    for (const char* commandSwitch : {"/s", "/c", "--shifted=1", "setup"}) {
        ChildProcess run = Start(commandSwitch, {});
        EXPECT_EQ(run.WaitFor(10s), 2) << commandSwitch;
        std::string output = run.Output();
        // Counting line ends holds the whole output to one line, so an additional message from a
        // library would fail the test too.
        EXPECT_EQ(Occurrences(output, "\n"), 1u) << output;
        for (const char* named : {"DISPLAY", "WAYLAND_DISPLAY", "nimbrel record"})
            EXPECT_NE(output.find(named), std::string::npos) << output;
    }
    ChildProcess asked = Start("/c", {{"NIMBREL_DISPLAY", "headless"}});
    // No exit code after 300 ms means that the process is still running. It is then ended by
    // SIGTERM, for which the dialog's exit code is expected to be 1.
    EXPECT_EQ(asked.WaitFor(300ms), std::nullopt) << "the asked-for headless dialog is up";
    asked.Signal(SIGTERM);
    EXPECT_EQ(asked.WaitFor(10s), 1);
}

// A display that is named but does not answer: never the headless display
// (the saver would run unseen for ever), but an error that names it.
TEST_F(DisplayChoiceRunTest, ANamedDisplayThatDoesNotAnswerEndsWithTwoNamingIt)
{
    // The third case names two displays and expects both in the message; the last checks that
    // forcing the real display changes nothing.
    const std::map<std::string, std::string> unreachable[] = {
        {{"DISPLAY", ":5999"}},
        {{"WAYLAND_DISPLAY", "nimbrel-no-such-compositor"}},
        {{"DISPLAY", ":5999"}, {"WAYLAND_DISPLAY", "nimbrel-no-such-compositor"}},
        {{"DISPLAY", ":5999"}, {"NIMBREL_DISPLAY", "sdl"}},
    };
    for (const char* commandSwitch : {"/s", "/c"}) {
        for (const auto& environment : unreachable) {
            ChildProcess run = Start(commandSwitch, environment);
            std::optional<int> exitCode = run.WaitFor(10s);
            // Read after the wait, so that the output of a finished run is complete.
            std::string output = run.Output();
            EXPECT_EQ(exitCode, 2) << commandSwitch << "\n" << output;
            for (const auto& [name, value] : environment) {
                // NIMBREL_DISPLAY is a choice and not the name of a display, so the message need
                // not repeat it.
                if (name != "NIMBREL_DISPLAY") {
                    EXPECT_NE(output.find(name + "=" + value), std::string::npos) << output;
                }
            }
        }
    }
}

// Hosted mode opens X11 itself; SDL's "x11 not available" alone would not
// say which display it tried.
TEST_F(DisplayChoiceRunTest, HostedModeNamesTheXDisplayThatDoesNotAnswer)
{
    ChildProcess run = Start("--root", {{"DISPLAY", ":5999"}});
    EXPECT_EQ(run.WaitFor(10s), 2);
    EXPECT_NE(run.Output().find("DISPLAY=:5999"), std::string::npos) << run.Output();
}

} // namespace
