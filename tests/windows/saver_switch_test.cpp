/*
 * Runs ReadWindowsSaverSwitch over a table of command lines and compares the mode, the window
 * number and, where it counts, the text meant for the program entry. The rows go from well-formed
 * switches, through missing or oversized window numbers, to text that must come back untouched.
 * Each row stands by itself, so their order carries no meaning.
 */
#include "windows/saver_switch.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    const char* given;
    WindowsSaverMode mode;
    const char* commandLine; // for CommandLine
    std::uintptr_t window;
};

TEST(WindowsSaverSwitch, WindowsSwitchesBecomeTheSaversOwn)
{
    const SwitchCase cases[] = {
        {"/s", WindowsSaverMode::CommandLine, "/s", 0},
        {"/S", WindowsSaverMode::CommandLine, "/s", 0},
        {"-s", WindowsSaverMode::CommandLine, "/s", 0},
        {"  /s ", WindowsSaverMode::CommandLine, "/s", 0},
        {"/c", WindowsSaverMode::CommandLine, "/c", 0},
        {"/C:1234", WindowsSaverMode::CommandLine, "/c", 1234},
        {"-c 1234", WindowsSaverMode::CommandLine, "/c", 1234},
        {"/p 1234", WindowsSaverMode::Preview, "", 1234},
        {"/P:99", WindowsSaverMode::Preview, "", 99},
        {"/a 1234", WindowsSaverMode::ChangePassword, "", 1234},
        {"-a:  77", WindowsSaverMode::ChangePassword, "", 77},
        // No window, or a number no window has: the mode without one.
        {"/p", WindowsSaverMode::Preview, "", 0},
        {"/p 99999999999999999999999", WindowsSaverMode::Preview, "", 0},
        // Anything else is the saver's own command line, as it is.
        {"", WindowsSaverMode::CommandLine, "", 0},
        {"s", WindowsSaverMode::CommandLine, "s", 0},
        {"/sx", WindowsSaverMode::CommandLine, "/sx", 0},
        {"/c:", WindowsSaverMode::CommandLine, "/c:", 0},
        {"/c:12ab", WindowsSaverMode::CommandLine, "/c:12ab", 0},
        {"/x", WindowsSaverMode::CommandLine, "/x", 0},
    };
    for (const SwitchCase& c : cases) {
        // Names the input in a failure's output, since all rows share the same checks.
        SCOPED_TRACE(c.given);
        WindowsSaverSwitch read = ReadWindowsSaverSwitch(c.given);
        EXPECT_EQ(read.mode, c.mode);
        EXPECT_EQ(read.window, c.window);
        // In the other two modes the reader leaves the given text in commandLine, "/p 1234" for
        // instance, so the table's empty string would not match.
        if (c.mode == WindowsSaverMode::CommandLine) {
            EXPECT_EQ(read.commandLine, c.commandLine);
        }
    }
}

} // namespace
