#include "app/display_choice.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct ChoiceCase {
    const char* forced;
    const char* x11;
    const char* wayland;
    bool chosen;
    DisplayKind kind;
};

class ChooseDisplayTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseDisplayTest, FollowsTheForcedChoiceElseTheDisplayThatIsSet)
{
    const ChoiceCase& c = GetParam();
    DisplayKind kind = c.kind == DisplayKind::Sdl ? DisplayKind::Headless : DisplayKind::Sdl;
    std::string error;
    ASSERT_EQ(ChooseDisplay(c.forced, c.x11, c.wayland, kind, error), c.chosen) << error;
    if (c.chosen)
        EXPECT_EQ(kind, c.kind);
    else
        EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseDisplayTest,
    testing::Values(ChoiceCase{nullptr, nullptr, nullptr, true, DisplayKind::Headless},
                    ChoiceCase{"", "", "", true, DisplayKind::Headless},
                    ChoiceCase{nullptr, ":0", nullptr, true, DisplayKind::Sdl},
                    ChoiceCase{nullptr, nullptr, "wayland-0", true, DisplayKind::Sdl},
                    ChoiceCase{"headless", ":0", nullptr, true, DisplayKind::Headless},
                    ChoiceCase{"sdl", ":0", nullptr, true, DisplayKind::Sdl},
                    ChoiceCase{"sdl", nullptr, nullptr, false, DisplayKind::Sdl},
                    ChoiceCase{"x11", ":0", nullptr, false, DisplayKind::Sdl}));

class DisplayChoiceRunTest : public testing::Test {
protected:
    ChildProcess Start(const std::map<std::string, std::string>& environment)
    {
        std::map<std::string, std::string> all = environment;
        all["NIMBREL_HOME"] = home_.Home();
        all["WAYLAND_DISPLAY"] = "";
        return ChildProcess({NIMBREL_BINARY, "/s"}, all, home_.Root() + "/output.log");
    }

    TempHome home_;
};

TEST_F(DisplayChoiceRunTest, AForcedRealDisplayThatCannotBeHadEndsWithTwoAndSaysWhy)
{
    for (const char* display : {"", ":5999"}) {
        ChildProcess run = Start({{"NIMBREL_DISPLAY", "sdl"}, {"DISPLAY", display}});
        EXPECT_EQ(run.WaitFor(10s), 2) << "DISPLAY=" << display;
        EXPECT_NE(run.Output().find("NIMBREL_DISPLAY=sdl: no display"), std::string::npos)
            << run.Output();
    }
}

// A display that is set but does not answer: the saver runs headless, and a
// signal ends it the normal way.
TEST_F(DisplayChoiceRunTest, AnUnreachableDisplayFallsBackOnTheHeadlessOne)
{
    ChildProcess run = Start({{"NIMBREL_DISPLAY", ""}, {"DISPLAY", ":5999"}});
    EXPECT_FALSE(run.WaitFor(1500ms)) << run.Output();
    kill(run.Pid(), SIGTERM);
    EXPECT_EQ(run.WaitFor(10s), 0) << run.Output();
}

} // namespace
