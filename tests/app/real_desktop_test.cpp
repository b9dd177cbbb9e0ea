// The program on an X server of each test's own: under a window manager
// (openbox), on two monitors, on a screen that grows, on a server that goes
// away. Skipped when Xvfb (or openbox, for those tests) is missing.
#include "tests/app/real_display_fixture.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

// The root window's own colour: where it shows, nothing covers the screen.
constexpr std::uint32_t rootColour = 0x336699;
// The background of a popup window over the saver.
constexpr std::uint32_t popupColour = 0x00FF00;

class RealDesktopTest : public PrivateServerTest {
protected:
    // The server with the root's colour, under openbox if `windowManager`.
    void StartServer(const std::string& screen, bool windowManager,
                     const std::vector<std::string>& options = {})
    {
        if (windowManager && !ProgramInstalled("/usr/bin/openbox"))
            GTEST_SKIP() << "no openbox";
        PrivateServerTest::StartServer(screen, options);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(XCommand("xsetroot -solid '#336699'"));
        if (windowManager) {
            ASSERT_TRUE(server_->StartWindowManager(home_.Root()));
        }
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
    // The cloud still over all of the screen, in whatever phase its colours
    // are: in a dark one, most of it is black for seconds on end.
    static bool StillCovered(const Screenshot& shot)
    {
        return shot.DistinctColours() >= 64 && !RootShows(shot);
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

    // Every X window of the saver, one per monitor.
    static std::vector<std::string> SaverXWindows()
    {
        std::vector<std::string> windows;
        std::FILE* pipe = popen("xdotool search --class nimbrel 2>/dev/null", "r");
        unsigned long id = 0;
        while (pipe != nullptr && std::fscanf(pipe, "%lu", &id) == 1)
            windows.push_back(std::to_string(id));
        if (pipe != nullptr)
            pclose(pipe);
        return windows;
    }

    // Where a window is on the screen, as "WxH+X+Y".
    static std::string XWindowGeometry(const std::string& window)
    {
        std::FILE* pipe = popen(("xwininfo -id " + window + " 2>/dev/null").c_str(), "r");
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        char line[256];
        while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
            std::sscanf(line, " Absolute upper-left X: %d", &x);
            std::sscanf(line, " Absolute upper-left Y: %d", &y);
            std::sscanf(line, " Width: %d", &width);
            std::sscanf(line, " Height: %d", &height);
        }
        if (pipe != nullptr)
            pclose(pipe);
        return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
               "+" + std::to_string(y);
    }

    // The geometries of the saver's windows, in the order of the screen's.
    static std::vector<std::string> SaverGeometries()
    {
        std::vector<std::string> geometries;
        for (const std::string& window : SaverXWindows())
            geometries.push_back(XWindowGeometry(window));
        std::sort(geometries.begin(), geometries.end());
        return geometries;
    }

    static bool ReadsFullscreen(const std::string& window)
    {
        std::FILE* pipe =
            popen(("xprop -id " + window + " _NET_WM_STATE 2>/dev/null").c_str(), "r");
        char text[512] = {};
        std::size_t got = pipe != nullptr ? std::fread(text, 1, sizeof text - 1, pipe) : 0;
        if (pipe != nullptr)
            pclose(pipe);
        return std::string(text, got).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
    }

    // Covered once the window manager had a second to act (and the saver to
    // take its windows back).
    bool StaysCovered()
    {
        std::this_thread::sleep_for(1s);
        return WaitToSee(StillCovered, 5s);
    }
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
    EXPECT_EQ(Terminate(*saver), 0);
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
    EXPECT_EQ(Terminate(*saver), 0) << "the saver hangs";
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

    EXPECT_EQ(Terminate(*saver), 0) << "SIGTERM with the prompt up";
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
    EXPECT_EQ(Terminate(*saver), 0);
}

// Two monitors, with and without a window manager: another client that
// moves or resizes a saver window moves it for a moment only; a monitor
// deleted and added again is covered again; the prompt then comes up whole on
// the pointer's monitor; a seam that moves is followed, while the saver runs
// and while its prompt is up. Under the window manager each window is
// fullscreen.
TEST_F(RealDesktopTest, EverySaverWindowStaysOnItsMonitor)
{
    const std::vector<std::string> monitors{"1280x1024+0+0", "1280x1024+1280+0"};
    for (bool windowManager : {true, false}) {
        SCOPED_TRACE(windowManager ? "under openbox" : "without a window manager");
        ASSERT_NO_FATAL_FAILURE(StartServer("2560x1024x24", windowManager));
        if (IsSkipped())
            return;
        const std::string left = "xrandr --setmonitor left 1280/338x1024/270+0+0 screen";
        const std::string right = "xrandr --setmonitor right 1280/338x1024/270+1280+0 none";
        ASSERT_TRUE(XCommand(left) && XCommand(right));
        // The seam moves to `seam`, the screen's size the same: the windows
        // follow it, and every one of them is seen at once.
        const auto moveSeam = [this](int seam, const char* moment) {
            SCOPED_TRACE(moment);
            const std::string leftWidth = std::to_string(seam);
            const std::string rightWidth = std::to_string(2560 - seam);
            ASSERT_TRUE(XCommand("xrandr --delmonitor left --delmonitor right --setmonitor left " +
                                 leftWidth + "/" + std::to_string(seam * 338 / 1280) +
                                 "x1024/270+0+0 screen --setmonitor right " + rightWidth + "/" +
                                 std::to_string((2560 - seam) * 338 / 1280) + "x1024/270+" +
                                 leftWidth + "+0 none"));
            const std::vector<std::string> moved{leftWidth + "x1024+0+0",
                                                 rightWidth + "x1024+" + leftWidth + "+0"};
            EXPECT_TRUE(WaitUntil([&] { return SaverGeometries() == moved; }, 15s));
            EXPECT_TRUE(WaitToSee([](const Screenshot& shot) { return !RootShows(shot); }, 10s))
                << "a moved seam shows the desktop";
        };
        Protect("secret");
        ASSERT_TRUE(XdoTool("mousemove 500 500"));
        std::unique_ptr<ChildProcess> saver = Start("/s");
        ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
        ASSERT_TRUE(WaitUntil([&] { return SaverGeometries() == monitors; }, 15s));
        for (const std::string& window : SaverXWindows()) {
            if (windowManager) {
                EXPECT_TRUE(ReadsFullscreen(window)) << window;
            }
            XdoTool("windowmove " + window + " 300 200");
            XdoTool("windowsize " + window + " 400 300");
        }
        EXPECT_TRUE(WaitUntil([&] { return SaverGeometries() == monitors; }, 10s))
            << SaverGeometries()[0] << " " << SaverGeometries()[1];
        EXPECT_TRUE(WaitToSee(StillCovered, 10s)) << "a moved window uncovered the desktop";

        ASSERT_TRUE(XCommand("xrandr --delmonitor right"));
        EXPECT_TRUE(WaitUntil([] { return SaverGeometries().size() == 1; }, 15s));
        ASSERT_TRUE(XCommand(right));
        EXPECT_TRUE(WaitUntil([&] { return SaverGeometries() == monitors; }, 15s));
        EXPECT_TRUE(WaitToSee([](const Screenshot& shot) { return !RootShows(shot); }, 10s))
            << "a monitor added again shows the desktop";
        ASSERT_NO_FATAL_FAILURE(moveSeam(1000, "while the saver runs"));

        int blueBefore = CaptionBluePixels(*Shot());
        ASSERT_TRUE(XdoTool("key x"));
        ASSERT_TRUE(WaitForPrompt(blueBefore)) << saver->Output();
        std::optional<Screenshot> shot = Shot();
        ASSERT_TRUE(shot);
        long blue[2] = {0, 0};
        for (int y = 0; y < shot->height; ++y) {
            for (int x = 0; x < shot->width; ++x)
                blue[x < 1000 ? 0 : 1] += shot->At(x, y) == 0x0000FFu;
        }
        EXPECT_GT(blue[0], 1000) << "no prompt on the pointer's monitor";
        EXPECT_LT(blue[1], blue[0] / 10) << "the prompt lies across the seam";

        ASSERT_NO_FATAL_FAILURE(moveSeam(1600, "while the prompt is up"));
        EXPECT_EQ(Terminate(*saver), 0);
        TearDown();
    }
}

// A change of the monitors moves no pointer: the saver, unprotected, runs on
// when the monitor to the pointer's left goes (the screen's origin moves under
// the pointer), when it comes back, and when the pointer's own monitor goes.
TEST_F(RealDesktopTest, AChangeOfTheMonitorsIsNoMovementOfThePointer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("2560x1024x24", false));
    if (IsSkipped())
        return;
    const std::string left = "xrandr --setmonitor left 1280/338x1024/270+0+0 screen";
    const std::string right = "xrandr --setmonitor right 1280/338x1024/270+1280+0 none";
    ASSERT_TRUE(XCommand(left) && XCommand(right));
    ASSERT_TRUE(XdoTool("mousemove 2000 500"));
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    for (const std::string& change : {std::string("xrandr --delmonitor left"), left,
                                      std::string("xrandr --delmonitor right")}) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(XCommand(change));
        EXPECT_FALSE(saver->WaitFor(2s)) << saver->Output();
    }
    EXPECT_EQ(Terminate(*saver), 0);
}

// A window that no window manager stacks (override-redirect, as a menu or a
// popup is), mapped over the saver, goes under it again at once, while the
// saver runs and while its prompt is up.
TEST_F(RealDesktopTest, AWindowMappedOverTheSaverGoesUnderItAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("1024x768x24", true));
    if (IsSkipped())
        return;
    ChildProcess popup({"/usr/bin/xlogo", "-name", "nimbrel-popup", "-bg", "#00ff00", "-geometry",
                        "300x300+100+100"},
                       {.log = home_.Root() + "/xlogo.log"});
    const unsigned long popupWindow = FindXWindow("nimbrel-popup");
    ASSERT_NE(popupWindow, 0u);
    const std::string id = std::to_string(popupWindow);
    ASSERT_TRUE(XdoTool("windowunmap --sync " + id));
    ASSERT_TRUE(XdoTool("set_window --overrideredirect 1 " + id));
    const auto popupShows = [](const Screenshot& shot) {
        return std::count(shot.pixels.begin(), shot.pixels.end(), popupColour) > 300 * 300 / 2;
    };
    Protect("secret");
    std::unique_ptr<ChildProcess> saver = Start("/s");
    ASSERT_TRUE(WaitToSee(CoveredByACloud, 20s)) << saver->Output();
    for (const char* moment : {"while the saver runs", "while the prompt is up"}) {
        if (std::string(moment) == "while the prompt is up") {
            int blueBefore = CaptionBluePixels(*Shot());
            ASSERT_TRUE(XdoTool("key x"));
            ASSERT_TRUE(WaitForPrompt(blueBefore));
        }
        ASSERT_TRUE(XdoTool("windowunmap --sync " + id));
        ASSERT_TRUE(XdoTool("windowmap " + id));
        std::this_thread::sleep_for(1s);
        std::optional<Screenshot> shot = Shot();
        ASSERT_TRUE(shot);
        EXPECT_FALSE(popupShows(*shot)) << moment << ": the popup stays over the saver";
        EXPECT_TRUE(saver->Running()) << moment;
    }
    EXPECT_EQ(Terminate(*saver), 0);
}

// The window keeps no copy of what it shows: a window that was covered (the
// setup dialog, which draws nothing new by itself) is presented again when
// it is uncovered, whole.
TEST_F(RealDesktopTest, AnUncoveredWindowShowsItsPixelsAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartServer("640x480x24", false));
    if (IsSkipped())
        return;
    std::unique_ptr<ChildProcess> setup = Start("/c");
    ASSERT_NE(FindXWindow(setupTitle), 0u) << setup->Output();
    const auto dialogShows = [](const Screenshot& shot) { return CaptionBluePixels(shot) > 1000; };
    ASSERT_TRUE(WaitToSee(dialogShows, 20s)) << setup->Output();
    std::this_thread::sleep_for(500ms); // the dialog's controls are all drawn
    std::optional<Screenshot> before = Shot();
    ASSERT_TRUE(before);
    ChildProcess popup(
        {"/usr/bin/xlogo", "-name", "nimbrel-popup", "-bg", "#00ff00", "-geometry", "640x480+0+0"},
        {.log = home_.Root() + "/xlogo.log"});
    const unsigned long popupWindow = FindXWindow("nimbrel-popup");
    ASSERT_NE(popupWindow, 0u);
    const auto differing = [&before](const Screenshot& shot) {
        long count = 0;
        for (std::size_t i = 0; i < shot.pixels.size(); ++i)
            count += shot.pixels[i] != before->pixels[i];
        return count;
    };
    ASSERT_TRUE(WaitToSee([&](const Screenshot& shot) { return differing(shot) > 100000; }, 10s))
        << "the popup covers the dialog";
    ASSERT_TRUE(XdoTool("windowunmap --sync " + std::to_string(popupWindow)));
    EXPECT_TRUE(WaitToSee([&](const Screenshot& shot) { return differing(shot) == 0; }, 10s))
        << "the uncovered dialog shows as before";
    EXPECT_TRUE(Terminate(*setup).has_value()) << "the dialog ends on SIGTERM";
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
    EXPECT_EQ(Terminate(*saver), 0);
}

} // namespace
