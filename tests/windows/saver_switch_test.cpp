#include "windows/saver_switch.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    const char* given;
    WindowsSaverMode mode;
    const char* commandLine; // for CommandLine
};

TEST(WindowsSaverSwitch, WindowsSwitchesBecomeTheSaversOwn)
{
    const SwitchCase cases[] = {
        {"/s", WindowsSaverMode::CommandLine, "/s"},
        {"/S", WindowsSaverMode::CommandLine, "/s"},
        {"-s", WindowsSaverMode::CommandLine, "/s"},
        {"  /s ", WindowsSaverMode::CommandLine, "/s"},
        {"/c", WindowsSaverMode::CommandLine, "/c"},
        {"/C:1234", WindowsSaverMode::CommandLine, "/c"},
        {"-c 1234", WindowsSaverMode::CommandLine, "/c"},
        {"/p 1234", WindowsSaverMode::Preview, ""},
        {"/P:99", WindowsSaverMode::Preview, ""},
        {"/a 1234", WindowsSaverMode::ChangePassword, ""},
        // Anything else is the saver's own command line, as it is.
        {"", WindowsSaverMode::CommandLine, ""},
        {"s", WindowsSaverMode::CommandLine, "s"},
        {"/sx", WindowsSaverMode::CommandLine, "/sx"},
        {"/c:", WindowsSaverMode::CommandLine, "/c:"},
        {"/c:12ab", WindowsSaverMode::CommandLine, "/c:12ab"},
        {"/x", WindowsSaverMode::CommandLine, "/x"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.given);
        WindowsSaverSwitch read = ReadWindowsSaverSwitch(c.given);
        EXPECT_EQ(read.mode, c.mode);
        if (c.mode == WindowsSaverMode::CommandLine) {
            EXPECT_EQ(read.commandLine, c.commandLine);
        }
    }
}

} // namespace
