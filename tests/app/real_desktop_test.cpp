// The program on an X server of each test's own: under a window manager
// (openbox), on two monitors, on a screen that grows, on a server that goes
// away. Skipped when Xvfb (or openbox, for those tests) is missing.
#include "tests/app/real_display_fixture.h"
#include "tests/support/private_x_server.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

// The root window's own colour: where it shows, nothing covers the screen.
constexpr std::uint32_t rootColour = 0x336699;

class RealDesktopTest : public RealDisplayTest {
protected:
    // Starts the server; the tests of the fixture call it first.
    void StartServer(const std::string& screen, bool windowManager,
                     const std::vector<std::string>& options = {})
    {
        if (!ProgramInstalled("/usr/bin/Xvfb"))
            GTEST_SKIP() << "no Xvfb";
        if (windowManager && !ProgramInstalled("/usr/bin/openbox"))
            GTEST_SKIP() << "no openbox";
        server_.emplace(screen, home_.Root(), options);
        ASSERT_TRUE(server_->Ready()) << "Xvfb did not start";
        ASSERT_TRUE(XCommand("xsetroot -solid '#336699'"));
        if (windowManager) {
            ASSERT_TRUE(server_->StartWindowManager(home_.Root()));
        }
        RealDisplayTest::SetUp();
    }
    void SetUp() override {}

    void TearDown() override
    {
        screen_.reset();
        server_.reset();
    }

    static bool RootShows(const Screenshot& shot)
    {
        return std::count(shot.pixels.begin(), shot.pixels.end(), rootColour) > 1000;
    }
    // The cloud, and nothing of the desktop beside it.
    static bool CoveredByACloud(const Screenshot& shot)
    {
        return ShowsACloud(shot) && !RootShows(shot);
    }

    // The X window of the saver (the first, on several monitors).
    static std::string SaverXWindow()
    {
        std::FILE* pipe = popen("xdotool search --sync --limit 1 --class nimbrel 2>/dev/null", "r");
        unsigned long id = 0;
        if (pipe != nullptr) {
            if (std::fscanf(pipe, "%lu", &id) != 1)
                id = 0;
            pclose(pipe);
        }
        return std::to_string(id);
    }

    // Covered once the window manager had a second to act (and the saver to
    // take its windows back).
    bool StaysCovered()
    {
        std::this_thread::sleep_for(1s);
        return WaitToSee(CoveredByACloud, 5s);
    }

    std::optional<PrivateXServer> server_;
};

// Another window that the window manager focuses, its show-desktop and
// minimise commands, and Alt+Tab neither uncover the protected saver nor
// take its keyboard: each time, the next key brings its prompt.
TEST_F(RealDesktopTest, UnderAWindowManagerTheSaverKeepsTheScreenAndTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1024x768x24", true));
    if (IsSkipped())
        return;
    Protect("secret");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    const std::string saverWindow = SaverXWindow();
    ChildProcess thief(
        {"/usr/bin/xlogo", "-name", "nimbrel-focus-thief", "-geometry", "200x200+100+100"},
        {.log = home_.Root() + "/xlogo.log"});
    ASSERT_NE(FindXWindow("nimbrel-focus-thief"), 0u);
    const struct {
        const char* name;
        std::string command;
    } attempts[] = {
        {"a window focused", "xdotool search --name nimbrel-focus-thief windowactivate"},
        {"show the desktop", "wmctrl -k on"},
        {"minimise", "xdotool windowminimize " + saverWindow},
        {"Alt+Tab", "xdotool key alt+Tab"},
    };
    for (const auto& attempt : attempts) {
        int blueBefore = CaptionBluePixels(*Shot());
        XCommand(attempt.command);
        EXPECT_TRUE(StaysCovered()) << attempt.name << " uncovered the desktop";
        if (std::string(attempt.name) != "Alt+Tab") {
            ASSERT_TRUE(XdoTool("key x"));
        }
        ASSERT_TRUE(WaitForPrompt(blueBefore)) << attempt.name << ": the key went elsewhere";
        ASSERT_TRUE(XdoTool("key Escape"));
        ASSERT_TRUE(WaitForPrompt(blueBefore, false)) << attempt.name;
        ASSERT_TRUE(saver->Running()) << attempt.name;
    }
    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(saver->WaitFor(5s), 0);
}

// Started while the window manager shows the desktop (and so maps no
// window), the saver still covers the screen, and SIGTERM still ends it.
TEST_F(RealDesktopTest, ASaverStartedOverAShownDesktopCoversItAllTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1024x768x24", true));
    if (IsSkipped())
        return;
    ASSERT_TRUE(XCommand("wmctrl -k on"));
    std::unique_ptr<ChildProcess> saver = Start("/s");
    EXPECT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(saver->WaitFor(5s), 0) << "the saver hangs";
}

// A close request from the window manager (WM_DELETE_WINDOW) is the system
// menu's Close, which the saver ignores, with or without its prompt up; one
// SIGTERM ends it, prompt and all.
TEST_F(RealDesktopTest, CloseRequestsLeaveTheProtectedSaverAndOneSigtermEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1024x768x24", true));
    if (IsSkipped())
        return;
    Protect("secret");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    const std::string close = "wmctrl -i -c " + SaverXWindow();
    int blueBefore = CaptionBluePixels(*Shot());
    ASSERT_TRUE(XCommand(close));
    EXPECT_TRUE(StaysCovered());
    ASSERT_TRUE(saver->Running()) << "a close request ended the protected saver";

    ASSERT_TRUE(XdoTool("key x"));
    ASSERT_TRUE(WaitForPrompt(blueBefore));
    ASSERT_TRUE(XCommand(close));
    ASSERT_TRUE(XCommand(close));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(saver->Running());
    EXPECT_TRUE(WaitForPrompt(blueBefore)) << "a close request cancelled the prompt";

    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(saver->WaitFor(5s), 0) << "SIGTERM with the prompt up";
}

bool LockFree(const std::string& home)
{
    int fd = open((home + "/nimbrel.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

// The X server going away ends the saver and the setup dialog at once, with
// one line that says so and the single-instance lock let go.
TEST_F(RealDesktopTest, ALostXServerEndsTheProgramAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("640x480x24", false));
    if (IsSkipped())
        return;
    for (const char* mode : {"/s", "/c"}) {
        if (!server_) {
            ASSERT_NO_FATAL_FAILURE(StartServer("640x480x24", false));
        }
        std::unique_ptr<ChildProcess> program = Start(mode);
        if (std::string(mode) == "/s") {
            ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << program->Output();
        } else {
            ASSERT_NE(FindXWindow(setupTitle), 0u) << program->Output();
        }
        screen_.reset();
        server_.reset();
        std::optional<int> exitCode = program->WaitFor(5s);
        ASSERT_TRUE(exitCode) << mode << " still runs without its display";
        EXPECT_EQ(*exitCode, 2) << mode;
        std::string output = program->Output();
        std::size_t said = output.find("nimbrel: lost the connection");
        EXPECT_NE(said, std::string::npos) << output;
        EXPECT_EQ(output.find('\n', said), output.size() - 1) << "more than one line: " << output;
        EXPECT_TRUE(LockFree(home_.Home()));
    }
}

// Two monitors side by side (RandR's, as `xrandr --setmonitor` sets them):
// the saver covers both, and its prompt comes up on the pointer's one.
TEST_F(RealDesktopTest, ThePromptComesUpOnThePointersMonitor)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1280x480x24", false));
    if (IsSkipped())
        return;
    ASSERT_TRUE(XCommand("xrandr --setmonitor left 640/169x480/127+0+0 screen"));
    ASSERT_TRUE(XCommand("xrandr --setmonitor right 640/169x480/127+640+0 none"));
    Protect("secret");
    ASSERT_TRUE(XdoTool("mousemove 1000 300"));
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    int blueBefore = CaptionBluePixels(*Shot());
    ASSERT_TRUE(XdoTool("key x"));
    ASSERT_TRUE(WaitForPrompt(blueBefore)) << saver->Output();
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    long left = 0;
    long right = 0;
    for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
            if (shot->At(x, y) == 0x0000FFu)
                (x < 640 ? left : right) += 1;
        }
    }
    EXPECT_GT(right, 1000);
    EXPECT_LT(left, right / 10) << "the prompt lies across the seam";
    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(saver->WaitFor(5s), 0);
}

// A server that shares no memory with its clients (as across a network):
// the saver draws through SDL's own window surface instead.
TEST_F(RealDesktopTest, WithoutSharedMemoryTheSaverStillShowsTheCloud)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("800x600x24", false, {"-extension", "MIT-SHM"}));
    if (IsSkipped())
        return;
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    ASSERT_TRUE(XdoTool("key space"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
}

// The screen growing while the saver runs (a larger mode, as a monitor
// plugged in gives): the new area is covered at once, then by the cloud.
TEST_F(RealDesktopTest, AScreenThatGrowsIsCoveredAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1280x1024x24", false));
    if (IsSkipped())
        return;
    XCommand("xrandr --newmode nimbrel-small 0 640 0 0 0 480 0 0 0");
    ASSERT_TRUE(XCommand("xrandr --addmode screen nimbrel-small"));
    ASSERT_TRUE(XCommand("xrandr --output screen --mode nimbrel-small --fb 640x480"));
    ASSERT_TRUE(XdoTool("mousemove 100 100")); // out of the hot corner it was pushed into
    home_.WriteFile("control.ini", "[Screen Saver.Nimbrel]\nImageDuration=1\n");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    ASSERT_TRUE(XCommand("xrandr --output screen --mode 1280x1024 --fb 1280x1024"));
    EXPECT_TRUE(WaitToSee(
        [](const Screenshot& shot) { return shot.width == 1280 && !RootShows(shot); }, 5s))
        << "the new area shows the desktop";
    EXPECT_TRUE(WaitToSee(
        [](const Screenshot& shot) { return shot.width == 1280 && CoveredByACloud(shot); }, 60s))
        << "no cloud over the grown screen";
    kill(saver->Pid(), SIGTERM);
    EXPECT_EQ(saver->WaitFor(5s), 0);
}

} // namespace
