/*
 * Runs ParseHostedOptions over a table of command lines and checks its verdict, its error text and
 * the window it chooses. Each row pairs the arguments with the value of the frameworks' variable,
 * which is handed in as a plain pointer, so the test sets no environment. The rows cover how the
 * two sources rank, which spellings are taken and which numbers are refused.
 */
#include "app/hosted_mode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<std::string> arguments;
    const char* xscreensaverWindow;
    bool accepted;
    // Expected true on the refused rows as well: "--window-id" without a number is still a request
    // to be hosted, only a failed one.
    bool hosted;
    bool rootWindow;
    // 0 where the root window is chosen or nothing is hosted. With "--window-id 0X1f" and a
    // variable of 0x99 the option wins and gives 0x1F.
    unsigned long window;
};

} // namespace

TEST(HostedOptions, TheWindowComesFromTheOptionOrTheFrameworksVariable)
{
    const Case cases[] = {
        {{"--root"}, nullptr, true, true, true, 0},
        {{"-root"}, "", true, true, true, 0},
        {{"-root"}, "0x2A00007", true, true, false, 0x2A00007},
        {{"--root"}, "44040199", true, true, false, 44040199},
        {{"--window-id", "0X1f"}, "0x99", true, true, false, 0x1F},
        {{"-window-id", "12"}, nullptr, true, true, false, 12},
        {{"--window-id=0x10"}, nullptr, true, true, false, 0x10},
        {{"/p", "4660"}, nullptr, true, true, false, 4660},
        {{"/P", "0x1234"}, nullptr, true, true, false, 0x1234},
        {{"/s"}, "0x99", true, false, false, 0},
        {{}, "0x99", true, false, false, 0},
        // The frameworks add their window to the command line they were given.
        {{"--root", "--window-id", "0x600E45"}, "0x99", true, true, false, 0x600E45},
        {{"--window-id", "0x10", "--root"}, nullptr, true, true, true, 0},
        {{"-root", "/p", "7", "--window-id=8", "-window-id", "9"}, nullptr, true, true, false, 9},
        {{"--root", "-root"}, "0x99", true, true, false, 0x99},
        {{"record", "--root"}, nullptr, true, false, false, 0},
        {{"/s", "--root"}, nullptr, false, true, true, 0},
        {{"--root"}, "0x", false, true, false, 0},
        {{"--root"}, "window", false, true, false, 0},
        {{"--root", "/s"}, nullptr, false, true, true, 0},
        {{"--root", "--window-id"}, nullptr, false, true, true, 0},
        {{"--window-id"}, nullptr, false, true, false, 0},
        {{"--window-id", "0"}, nullptr, false, true, false, 0},
        {{"--window-id", "-5"}, nullptr, false, true, false, 0},
        {{"--window-id", "0x100000000"}, nullptr, false, true, false, 0},
        {{"--window-id", "4294967296"}, nullptr, false, true, false, 0},
        {{"/p", "12", "x"}, nullptr, false, true, false, 12},
    };
    for (const Case& c : cases) {
        std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        HostedWindowChoice choice;
        std::string error;
        EXPECT_EQ(ParseHostedOptions(c.arguments, c.xscreensaverWindow, choice, error), c.accepted)
            << shown << " " << error;
        EXPECT_EQ(choice.hosted, c.hosted) << shown;
        EXPECT_EQ(error.empty(), c.accepted) << shown;
        // After a refusal rootWindow and window are not compared, so the values in those rows,
        // such as 12 for "/p 12 x", bind nothing.
        if (c.accepted) {
            EXPECT_EQ(choice.rootWindow, c.rootWindow) << shown;
            EXPECT_EQ(choice.window, c.window) << shown;
        }
    }
}
