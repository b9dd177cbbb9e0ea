// Hosted mode on the real X display: nimbrel drawing into windows that other
// programs hand over (an X program's window by --window-id, and the windows
// of xscreensaver and xsecurelock), watched through screenshots. Skipped when
// no X display can be reached or the framework is not installed.
#include "tests/support/process.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_screen.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Right and bottom lie just outside: {4, 4, 316, 236} covers 312 by 232 pixels.
struct Area {
    int left, top, right, bottom;
};

// A cloud in the area: more than half of it lit (a dark colour scheme has
// black in it), in many colours.
bool ShowsACloud(const Screenshot& shot, const Area& area)
{
    std::set<std::uint32_t> colours;
    int lit = 0;
    // The scan stops at the edge of the screenshot, but the half below is taken of the full area,
    // so a part off the screen counts as unlit.
    for (int y = area.top; y < std::min(area.bottom, shot.height); ++y) {
        for (int x = area.left; x < std::min(area.right, shot.width); ++x) {
            std::uint32_t pixel = shot.At(x, y);
            lit += pixel != 0;
            colours.insert(pixel);
        }
    }
    // For {4, 4, 316, 236} that means more than 36192 of 72384 pixels. The 32 colours rule out a
    // plain bright window, such as the host's own before the saver draws.
    return lit > (area.right - area.left) * (area.bottom - area.top) / 2 && colours.size() >= 32;
}

// Something said on the way: a message of ours or of Xlib. (A sanitizer
// build adds its own report, which is no complaint.)
bool Complains(const std::string& output)
{
    return output.find("nimbrel:") != std::string::npos ||
           output.find("X Error") != std::string::npos;
}

bool Installed(const char* program)
{
    // The name goes into the shell line unquoted, so it must be a plain program name.
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // A single quote can't be escaped inside single quotes, so the text is closed, an escaped
    // quote added and the text opened again: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Where a window lies on the screen, asked of the server (xdotool counts a
// child window's offset twice).
Area ScreenAreaOf(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return Area{};
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    Area area{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        area = Area{x, y, x + attributes.width, y + attributes.height};
    XCloseDisplay(display);
    return area;
}

// A file of /proc/PID; empty once the process has gone, even while it is
// being read (a stream would throw then).
std::string ProcFile(pid_t pid, const char* name)
{
    std::string text;
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/" + name).c_str(), "rb");
    if (file == nullptr)
        return text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

std::vector<std::string> CommandLineOf(pid_t pid)
{
    std::istringstream in(ProcFile(pid, "cmdline"));
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');)
        arguments.push_back(argument);
    return arguments;
}

// Running (not yet a zombie waiting for its parent).
bool Alive(pid_t pid)
{
    std::string stat = ProcFile(pid, "stat");
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

std::vector<pid_t> Processes()
{
    std::vector<pid_t> pids;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            // Entries that are not processes, such as "self", turn into 0 and are passed over.
            if (pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name)); pid > 0)
                pids.push_back(pid);
        }
        closedir(proc);
    }
    return pids;
}

pid_t ParentOf(pid_t pid)
{
    std::string stat = ProcFile(pid, "stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Every living process below `root`.
std::vector<pid_t> DescendantsOf(pid_t root)
{
    // The list is both result and work queue: the root starts it, children are added at the end
    // and are searched for their own children in turn. The loop goes by index because push_back
    // may move the elements.
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (pid_t pid : Processes()) {
            if (ParentOf(pid) == found[i] && Alive(pid))
                found.push_back(pid);
        }
    }
    // The root was only the seed and is not its own descendant.
    found.erase(found.begin());
    return found;
}

class HostedDisplayTest : public XScreenTest<> {
protected:
    void TearDown() override
    {
        // Whatever a framework left running under a process of this test.
        for (const std::unique_ptr<ChildProcess>& process : processes_) {
            // The descendants are looked up while their ancestors still exist. Once a parent is
            // gone, the kernel gives its children to another process, and ParentOf no longer leads
            // from them to the test's process.
            for (pid_t pid : DescendantsOf(process->Pid()))
                kill(pid, SIGKILL);
        }
        processes_.clear();
    }

    ChildProcess& Start(std::vector<std::string> arguments,
                        std::map<std::string, std::string> environment = {})
    {
        // The emplace calls leave an existing key alone, so a caller's value wins over these
        // defaults. The blank WAYLAND_DISPLAY keeps nimbrel on the X display that the screenshots
        // show.
        environment.emplace("NIMBREL_HOME", home_.Home());
        environment.emplace("WAYLAND_DISPLAY", "");
        // Numbered by the processes started so far, so two of them never share a log: output0.log,
        // then output1.log.
        std::string log = home_.Root() + "/output" + std::to_string(processes_.size()) + ".log";
        processes_.push_back(std::make_unique<ChildProcess>(
            arguments, ProcessSetup{.environment = environment, .log = log}));
        // The reference stays good when more processes are started, since the vector moves only
        // the pointers.
        return *processes_.back();
    }

    ChildProcess& StartNimbrel(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), NIMBREL_BINARY);
        return Start(arguments);
    }

    // An X program's window to draw in: xlogo's drawing area (the child of
    // its shell) at `geometry`. Returns the shell and the drawing area.
    std::pair<unsigned long, unsigned long> StartHostWindow(const std::string& title,
                                                            const std::string& geometry)
    {
        Start({"/usr/bin/xlogo", "-title", title, "-geometry", geometry});
        unsigned long shell = FindXWindow(title);
        // A window that was not found gives 0, which the tests must rule out before they hand it
        // to nimbrel.
        return {shell, shell != 0 ? FirstChildXWindow(shell) : 0};
    }

    bool WaitToSeeACloud(const Area& area)
    {
        return WaitToSee([area](const Screenshot& shot) { return ShowsACloud(shot, area); }, 30s);
    }

    std::vector<std::unique_ptr<ChildProcess>> processes_;
};

std::string Hex(unsigned long window)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

TEST_F(HostedDisplayTest, FillsTheWindowFollowsItsSizeAndRunsBesideASecondCopy)
{
    // The windows lie apart, at x 0..319 and 500..699, so neither cloud can be taken for the
    // other. The areas checked leave out a margin of 4 pixels.
    auto [firstShell, first] = StartHostWindow("nimbrel-host-first", "320x240+0+0");
    auto [secondShell, second] = StartHostWindow("nimbrel-host-second", "200x160+500+0");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // After a resize the saver starts anew, as at any later start of its work:
    // black until the new picture is complete and the shown one's time is up.
    ChildProcess& one =
        StartNimbrel({"--window-id", Hex(first), "--effect", "smooth", "--image-duration", "2"});
    // Both copies share one home, yet must run side by side, unlike two savers started with /s, of
    // which the second ends at once. This one also takes the window in its other form, /p with a
    // decimal number.
    ChildProcess& two = StartNimbrel({"/p", std::to_string(second), "--effect", "striped"});
    EXPECT_TRUE(WaitToSeeACloud({4, 4, 316, 236})) << one.Output();
    EXPECT_TRUE(WaitToSeeACloud({504, 4, 696, 156})) << two.Output();

    ASSERT_TRUE(XdoTool("windowsize " + std::to_string(firstShell) + " 480 360"));
    // The strip starts at x = 324, beyond the old width of 320, so only a picture drawn at the new
    // size can fill it.
    EXPECT_TRUE(WaitToSeeACloud({324, 4, 476, 356})) << "the picture did not follow the new size";
    EXPECT_TRUE(one.Running());
    EXPECT_TRUE(two.Running());

    one.Signal(SIGTERM);
    EXPECT_EQ(one.WaitFor(2s), 0) << one.Output();
    // Ending one copy must leave the other alone, which is why the two are ended one after the
    // other, each by a different signal.
    EXPECT_TRUE(two.Running());
    two.Signal(SIGUSR1);
    EXPECT_EQ(two.WaitFor(2s), 0) << two.Output();
    EXPECT_FALSE(Complains(one.Output() + two.Output())) << one.Output() << two.Output();
}

TEST_F(HostedDisplayTest, TheWindowGoingAwayEndsItQuietlyWithZero)
{
    auto [shell, area] = StartHostWindow("nimbrel-host-going", "240x180+0+0");
    ASSERT_NE(area, 0u);
    ChildProcess& saver = StartNimbrel({"--window-id", std::to_string(area)});
    ASSERT_TRUE(WaitToSeeACloud({4, 4, 236, 176})) << saver.Output();
    // The host is the front process only because StartHostWindow ran before the saver was started.
    processes_.front()->Signal(SIGTERM); // xlogo, and with it its windows
    EXPECT_EQ(saver.WaitFor(2s), 0) << saver.Output();
    EXPECT_FALSE(Complains(saver.Output())) << saver.Output();
}

TEST_F(HostedDisplayTest, AWindowThatIsNotThereIsAClearErrorWithTwo)
{
    ChildProcess& saver = StartNimbrel({"--window-id", "0x7ffffff"});
    EXPECT_EQ(saver.WaitFor(5s), 2);
    // Searching backwards from position 0 can match only at the start, so this asks for output
    // that begins with the message and lets more follow.
    EXPECT_EQ(
        saver.Output().rfind("nimbrel: no window 0x7ffffff (134217727) on the X display\n", 0), 0u)
        << saver.Output();
}

// The lines of the locale's compose table that a trace of openat, read and
// close shows read (libX11 opens the table even when told to use another).
int ComposeTableReads(const std::string& traceFile)
{
    std::ifstream in(traceFile);
    std::string descriptor; // while the table is open: "read(N," of its descriptor
    int reads = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("/Compose\"") != std::string::npos) {
            descriptor = line.substr(line.rfind('=') + 2);
        } else if (!descriptor.empty()) {
            if (line.find("read(" + descriptor + ",") != std::string::npos)
                ++reads;
            else if (line.find("close(" + descriptor + ")") != std::string::npos)
                descriptor.clear();
        }
    }
    return reads;
}

// A window handed over takes no input, so the start parses no compose table
// for it (where the locale has one, as C.UTF-8 has).
TEST_F(HostedDisplayTest, TheStartReadsNoComposeTable)
{
    if (!Installed("strace"))
        GTEST_SKIP() << "strace is not installed";
    auto [shell, area] = StartHostWindow("nimbrel-host-compose", "240x180+0+0");
    ASSERT_NE(area, 0u);
    std::string trace = home_.Root() + "/files.trace";
    // A sanitizer build's leak check cannot run under a tracer.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string sanitizerOptions =
        (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) + "detect_leaks=0";
    ChildProcess& traced =
        Start({"strace", "-e", "trace=openat,read,close", "-o", trace, NIMBREL_BINARY,
               "--window-id", Hex(area)},
              {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"ASAN_OPTIONS", sanitizerOptions}});
    ASSERT_TRUE(WaitToSeeACloud({4, 4, 236, 176})) << traced.Output();
    for (pid_t pid : DescendantsOf(traced.Pid()))
        kill(pid, SIGTERM);
    EXPECT_EQ(traced.WaitFor(5s), 0) << traced.Output();
    EXPECT_EQ(ComposeTableReads(trace), 0);
}

// A window with no pixels cannot show the saver: that is said, with 2.
TEST_F(HostedDisplayTest, AnInputOnlyWindowIsRefusedWithTwo)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetWindowAttributes attributes{};
    Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, 0,
                                  InputOnly, CopyFromParent, 0, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    ChildProcess& saver = StartNimbrel({"--window-id", Hex(window)});
    EXPECT_EQ(saver.WaitFor(20s), 2) << saver.Output();
    EXPECT_NE(saver.Output().find("input-only"), std::string::npos) << saver.Output();
    XCloseDisplay(display);
}

// Hosted mode reads no pointer, so no corner of the window refuses the
// start however small it is; and a window far larger than the screen gets
// a picture of the screen's size, not one of its own.
TEST_F(HostedDisplayTest, ATinyWindowShowsTheCloudAndAHugeOneCostsNoMoreThanTheScreen)
{
    auto [tinyShell, tiny] = StartHostWindow("nimbrel-host-tiny", "20x20+0+0");
    ASSERT_NE(tiny, 0u);
    ChildProcess& small = StartNimbrel({"--window-id", Hex(tiny)});
    EXPECT_TRUE(WaitToSee(
        [](const Screenshot& shot) {
            int lit = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    lit += shot.At(x, y) != 0 && shot.At(x, y) != 0xFFFFFF;
            return lit > 200;
        },
        10s))
        << small.Output();
    EXPECT_TRUE(small.Running()) << small.Output();

    auto [hugeShell, huge] = StartHostWindow("nimbrel-host-huge", "200x150+300+0");
    ASSERT_NE(huge, 0u);
    ChildProcess& large = StartNimbrel({"--window-id", Hex(huge)});
    ASSERT_TRUE(WaitToSeeACloud({304, 4, 496, 146})) << large.Output();
    ASSERT_TRUE(XdoTool("windowsize " + std::to_string(hugeShell) + " 32767 32767"));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(large.Running()) << large.Output();
    std::istringstream status(ProcFile(large.Pid(), "status"));
    long residentKb = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            residentKb = std::atol(line.c_str() + 6);
    }
    EXPECT_LT(residentKb, 1024 * 1024) << "kB resident for a window of 32767 x 32767";
    large.Signal(SIGTERM);
    EXPECT_EQ(large.WaitFor(5s), 0) << large.Output();
    small.Signal(SIGTERM);
    EXPECT_EQ(small.WaitFor(5s), 0) << small.Output();
}

// The frameworks refuse to run as root: when the tests run as root
// (NIMBREL_TEST_USER set), they run as that ordinary user, with a home of
// their own for the framework's settings and a copy of nimbrel that they can
// reach beside it.
class FrameworkTest : public HostedDisplayTest {
protected:
    void SetUp() override
    {
        HostedDisplayTest::SetUp();
        if (IsSkipped())
            return;
        userHome_ = home_.Root() + "/user";
        std::filesystem::create_directories(userHome_);
        const char* user = std::getenv("NIMBREL_TEST_USER");
        bool named = user != nullptr && user[0] != '\0';
        if (!named && geteuid() == 0)
            GTEST_SKIP() << "the frameworks refuse root, and NIMBREL_TEST_USER names no other user";
        if (named) {
            passwd* entry = getpwnam(user);
            ASSERT_NE(entry, nullptr) << "no user " << user;
            chmod(home_.Root().c_str(), 0711);
            ASSERT_EQ(chown(userHome_.c_str(), entry->pw_uid, entry->pw_gid), 0);
            user_ = user;
        }
        nimbrel_ = CopyForOtherUsers(home_.Root());
    }

    void WriteUserFile(const std::string& name, const std::string& text)
    {
        std::string path = userHome_ + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before its owner changes.
        std::ofstream(path) << text;
        if (!user_.empty()) {
            passwd* entry = getpwnam(user_.c_str());
            ASSERT_EQ(chown(path.c_str(), entry->pw_uid, entry->pw_gid), 0);
        }
    }

    // A shell command run as the ordinary user, in their home.
    ChildProcess& StartAsUser(const std::string& command)
    {
        // With exec the command takes the shell's place, so no extra shell stays between it and
        // the process that started it.
        std::string line =
            "cd " + Quoted(userHome_) + " && HOME=" + Quoted(userHome_) + " exec " + command;
        if (user_.empty())
            return Start({"/bin/sh", "-c", line});
        return Start({"/bin/su", user_, "-s", "/bin/sh", "-c", line});
    }

    bool RunAsUser(const std::string& command, std::chrono::milliseconds limit = 10s)
    {
        // WaitFor gives no value when the time runs out, and that never equals 0, so a hanging
        // command counts as failed.
        return StartAsUser(command).WaitFor(limit) == 0;
    }

    // The hosted copy of nimbrel that a framework started; 0 while there is none.
    pid_t HostedCopy() const
    {
        for (pid_t pid : Processes()) {
            std::vector<std::string> arguments = CommandLineOf(pid);
            if (!arguments.empty() && arguments[0] == nimbrel_ && Alive(pid) &&
                std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) {
                    return a == "-root" || a == "--root";
                }) != arguments.end())
                return pid;
        }
        return 0;
    }

    static bool EndsWithin(pid_t pid, std::chrono::milliseconds limit)
    {
        return WaitUntil([pid] { return !Alive(pid); }, limit, 10ms);
    }

    Area WholeScreen()
    {
        std::optional<Screenshot> shot = Shot();
        // Without a screenshot the area is a single pixel, which can't hold 32 colours, so the
        // wait for a cloud fails in the ordinary way.
        return shot ? Area{0, 0, shot->width, shot->height} : Area{0, 0, 1, 1};
    }

    std::string userHome_;
    std::string user_;
    std::string nimbrel_;
};

TEST_F(FrameworkTest, XscreensaverShowsTheCloudAndEndsItOnDeactivate)
{
    if (!Installed("xscreensaver") || !Installed("xscreensaver-command"))
        GTEST_SKIP() << "xscreensaver is not installed";
    WriteUserFile(".xscreensaver", "mode: one\n"
                                   "selected: 0\n"
                                   "timeout: 1:00:00\n"
                                   "lock: False\n"
                                   "fade: False\n"
                                   "unfade: False\n"
                                   "splash: False\n"
                                   "dpmsEnabled: False\n"
                                   "programs: " +
                                       nimbrel_ + " --root --effect smooth\n");
    ChildProcess& daemon = StartAsUser("xscreensaver -no-splash");
    bool activated = false;
    for (int i = 0; i < 50 && !activated; ++i) {
        activated = RunAsUser("xscreensaver-command -activate");
        if (!activated)
            std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(activated) << daemon.Output();
    EXPECT_TRUE(WaitToSeeACloud(WholeScreen())) << daemon.Output();
    pid_t hack = HostedCopy();
    ASSERT_NE(hack, 0) << "no hosted nimbrel running\n" << daemon.Output();

    ASSERT_TRUE(RunAsUser("xscreensaver-command -deactivate"));
    EXPECT_TRUE(EndsWithin(hack, 2s)) << "the hack outlived the deactivation";
    EXPECT_TRUE(RunAsUser("xscreensaver-command -exit"));
    EXPECT_TRUE(daemon.WaitFor(10s));
    EXPECT_FALSE(Complains(daemon.Output())) << daemon.Output();
}

// The settings program's preview adds its own window to the programs line's
// --root: `nimbrel --root --effect smooth --window-id 0x...`.
TEST_F(FrameworkTest, XscreensaverSettingsPreviewShowsTheCloud)
{
    if (!Installed("xscreensaver-settings"))
        GTEST_SKIP() << "xscreensaver-settings is not installed";
    WriteUserFile(".xscreensaver", "mode: one\n"
                                   "selected: 0\n"
                                   "splash: False\n"
                                   "programs: " +
                                       nimbrel_ + " --root --effect smooth\n");
    ChildProcess& settings = StartAsUser("xscreensaver-settings");
    // The settings program's own copy of nimbrel, the one given a window.
    pid_t preview = 0;
    std::vector<std::string> arguments;
    auto option = arguments.end();
    for (int i = 0; i < 150 && preview == 0; ++i) {
        for (pid_t pid : DescendantsOf(settings.Pid())) {
            arguments = CommandLineOf(pid);
            option = std::find(arguments.begin(), arguments.end(), "--window-id");
            if (!arguments.empty() && arguments[0] == nimbrel_ && option != arguments.end() &&
                option + 1 != arguments.end()) {
                preview = pid;
                break;
            }
        }
        if (preview == 0)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(preview, 0) << "no preview running\n" << settings.Output();
    Area pane = ScreenAreaOf(std::stoul(*(option + 1), nullptr, 16));
    ASSERT_GT(pane.right - pane.left, 64) << *(option + 1);
    // The right half: a message of the settings program may cover the left.
    int middle = (pane.left + pane.right) / 2;
    EXPECT_TRUE(WaitToSeeACloud({middle, pane.top + 4, pane.right - 4, pane.bottom - 4}))
        << settings.Output();

    settings.Signal(SIGTERM);
    EXPECT_TRUE(EndsWithin(preview, 5s)) << "the preview outlived the settings program";
}

TEST_F(FrameworkTest, XsecurelockShowsTheCloudAndItsEndEndsNimbrel)
{
    if (!Installed("xsecurelock"))
        GTEST_SKIP() << "xsecurelock is not installed";
    ChildProcess& locker = StartAsUser("env XSECURELOCK_SAVER=" + nimbrel_ + " xsecurelock");
    EXPECT_TRUE(WaitToSeeACloud(WholeScreen())) << locker.Output();
    pid_t saver = HostedCopy();
    ASSERT_NE(saver, 0) << "no hosted nimbrel running\n" << locker.Output();

    locker.Signal(SIGTERM);
    EXPECT_TRUE(EndsWithin(saver, 2s)) << "nimbrel outlived xsecurelock";
    EXPECT_TRUE(locker.WaitFor(10s));
    EXPECT_FALSE(Complains(locker.Output())) << locker.Output();
}

} // namespace
