// The program on a Wayland compositor: `nimbrel /s` under sway (headless,
// two outputs), watched with grim and driven with wtype and swayidle.
// Skipped when sway or its tools are missing.
#include "host/password.h"
#include "tests/support/sway_session.h"
#include "tests/support/virtual_pointer.h"

#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

using namespace std::chrono_literals;

class WaylandDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string whyNot = SwaySession::WhyNot();
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        StartSession("");
    }

    // A sway of its own, with `extraConfig` in its configuration.
    void StartSession(const std::string& extraConfig)
    {
        session_.reset();
        session_.emplace(extraConfig);
        nimbrel_ = CopyForOtherUsers(session_->Root());
        nimbrelHome_ = session_->Home() + "/nimbrel";
        mkdir(nimbrelHome_.c_str(), 0700);
        GiveToTestUser(nimbrelHome_);
    }

    void WritePassword(const char* password)
    {
        char stored[21] = "";
        std::snprintf(stored, sizeof stored, "%s", password);
        ScramblePassword(stored);
        WriteSettings(
            std::string("[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=") +
            stored + "\n");
    }

    static bool WaitForFile(const std::string& path, std::chrono::milliseconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return std::filesystem::exists(path);
    }

    void GiveToTestUser(const std::string& path)
    {
        std::optional<TestUser> user = SwayTestUser();
        if (user) {
            ASSERT_EQ(chown(path.c_str(), user->uid, user->gid), 0) << path;
        }
    }

    void WriteSettings(const std::string& text)
    {
        std::string path = nimbrelHome_ + "/control.ini";
        std::ofstream(path) << text;
        GiveToTestUser(path);
    }

    std::unique_ptr<ChildProcess> StartSaver()
    {
        return session_->Start({nimbrel_, "/s"}, "nimbrel.log");
    }

    // Waits until every output shows a cloud and gives that screenshot.
    std::optional<SwayScreenshot> WaitForClouds(std::chrono::seconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<SwayScreenshot> shot = session_->Screenshot();
            if (shot && shot->ShowsACloud(0) && shot->ShowsACloud(1))
                return shot;
            std::this_thread::sleep_for(300ms);
        }
        return std::nullopt;
    }

    // Each of several screenshots after `shot` shows both outputs covered
    // and each changed since the one before: an output that shows the
    // saver's frames changes as the palette flows, one left on an old
    // frame does not.
    void ExpectEveryOutputKeepsChanging(SwayScreenshot shot, const std::string& when)
    {
        for (int look = 1; look <= 5; ++look) {
            std::this_thread::sleep_for(500ms);
            std::optional<SwayScreenshot> later = session_->Screenshot();
            ASSERT_TRUE(later) << when;
            std::string now = when + ", look " + std::to_string(look);
            ExpectBothOutputsCovered(*later, now);
            for (int output = 0; output < swayOutputs; ++output)
                EXPECT_FALSE(later->SameOnOutput(shot, output))
                    << now << ": output " << output << " stays on an old frame";
            shot = *later;
        }
    }

    bool WaitForTheDesktop(std::chrono::seconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        const int most = swayOutputWidth * swayOutputHeight * 9 / 10;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<SwayScreenshot> shot = session_->Screenshot();
            if (shot && shot->CountOnOutput(0, swayBackground) > most &&
                shot->CountOnOutput(1, swayBackground) > most)
                return true;
            std::this_thread::sleep_for(300ms);
        }
        return false;
    }

    // The desktop's background shows nowhere, on either output, and each
    // output shows its own part of the screen.
    static void ExpectBothOutputsCovered(const SwayScreenshot& shot, const std::string& when)
    {
        for (int output = 0; output < swayOutputs; ++output)
            EXPECT_EQ(shot.CountOnOutput(output, swayBackground), 0)
                << when << ", output " << output;
        EXPECT_FALSE(OutputsAlike(shot, 0, 1)) << when << ": both outputs show the same part";
    }

    static bool OutputsAlike(const SwayScreenshot& shot, int first, int second)
    {
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < swayOutputWidth; ++x) {
                if (shot.At(first * swayOutputWidth + x, y) !=
                    shot.At(second * swayOutputWidth + x, y))
                    return false;
            }
        }
        return true;
    }

    std::optional<SwaySession> session_;
    std::string nimbrelHome_;
    std::string nimbrel_; // the copy that the test user runs
};

// Most starts once left one output frozen on an old frame, black or
// uncovered (the compositor's direct scan-out of a fullscreen view), so the
// check runs on several starts. A key from a new virtual keyboard ends the
// saver; it is sent again should the first one come before the saver sees
// the keyboard.
TEST_F(WaylandDisplayTest, EveryStartCoversBothOutputsAndAKeyEndsTheSaver)
{
    for (int start = 1; start <= 4; ++start) {
        std::string when = "start " + std::to_string(start);
        std::unique_ptr<ChildProcess> saver = StartSaver();
        std::optional<SwayScreenshot> shot = WaitForClouds(30s);
        ASSERT_TRUE(shot) << when << ": no cloud on both outputs\n" << saver->Output();
        ExpectBothOutputsCovered(*shot, when);
        ExpectEveryOutputKeepsChanging(*shot, when);

        std::optional<int> exitCode;
        for (int attempt = 0; attempt < 3 && !exitCode; ++attempt) {
            ASSERT_TRUE(session_->Key("space"));
            exitCode = saver->WaitFor(3s);
        }
        EXPECT_EQ(exitCode, 0) << when << "\n" << saver->Output();
        EXPECT_TRUE(WaitForTheDesktop(5s)) << when << ": the saver's windows stayed";
    }
}

TEST_F(WaylandDisplayTest, SwayidleStartsTheSaverAfterTheIdleTimeAndAKeyEndsIt)
{
    if (!ProgramOnPath("swayidle"))
        GTEST_SKIP() << "swayidle is not installed";
    std::string command = "exec " + nimbrel_ + " /s";
    std::unique_ptr<ChildProcess> idle =
        session_->Start({"swayidle", "-w", "timeout", "2", command}, "swayidle.log");
    ASSERT_TRUE(WaitForClouds(30s)) << "swayidle did not start the saver\n" << idle->Output();
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(session_->Key("space"));
        if (WaitForTheDesktop(3s))
            break;
    }
    std::optional<SwayScreenshot> shot = session_->Screenshot();
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->CountOnOutput(0, swayBackground), swayOutputWidth * swayOutputHeight / 2)
        << "a key did not end the saver\n"
        << idle->Output();
    // Before it runs the saver again at the next idle time.
    idle->Signal(SIGTERM);
    EXPECT_TRUE(idle->WaitFor(5s)) << idle->Output();
}

// sway offers the layer shell and the input inhibitor, which keep other
// programs and the compositor's shortcuts away: the saver warns of nothing.
// A compositor that goes away ends even a protected saver, and the next
// saver may start.
TEST_F(WaylandDisplayTest, AProtectedSaverOnSwayWarnsOfNothingAndEndsWhenTheCompositorGoes)
{
    WritePassword("Open Sesame");
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();
    EXPECT_EQ(Occurrences(saver->Output(), "not a lock"), 0u) << saver->Output();

    ASSERT_TRUE(session_->Key("space"));
    EXPECT_FALSE(saver->WaitFor(1500ms)) << "a key ended a protected saver\n" << saver->Output();

    std::string before = saver->Output();
    session_->KillCompositor();
    EXPECT_EQ(saver->WaitFor(10s), 2) << saver->Output();
    std::string added = saver->Output().substr(before.size());
    EXPECT_EQ(Occurrences(added, "\n"), 1u) << added;
    EXPECT_NE(added.find("lost the connection to the Wayland compositor"), std::string::npos)
        << added;

    int lock = open((nimbrelHome_ + "/nimbrel.lock").c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0) << "nimbrel.lock is still held";
    close(lock);
}

// A sway binding that runs a program, and a window of another client that
// fills its output in a colour the cloud does not show.
const char* const touchBinding = "bindsym Ctrl+Shift+t exec touch @HOME@/bound\n";
constexpr std::uint32_t otherWindowColour = 0x00FF00;

bool ShowsTheOtherWindow(const SwayScreenshot& shot)
{
    return shot.CountOnOutput(0, otherWindowColour) + shot.CountOnOutput(1, otherWindowColour) >
           swayOutputWidth * swayOutputHeight / 4;
}

// While the saver runs, sway's shortcuts start nothing and a window that
// comes up stays under it; the compositor gives the input back as soon as
// the saver is gone, even killed. Each probe is shown to work without the
// saver.
TEST_F(WaylandDisplayTest, SwaysShortcutsAndNewWindowsStayAwayUntilTheSaverIsKilled)
{
    if (!ProgramOnPath("foot"))
        GTEST_SKIP() << "foot is not installed";
    StartSession(touchBinding);
    std::string bound = session_->Home() + "/bound";
    ASSERT_TRUE(session_->ControlShiftKey("t"));
    ASSERT_TRUE(WaitForFile(bound, 5s)) << "the binding does not work without the saver";
    std::filesystem::remove(bound);

    WritePassword("Open Sesame");
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();
    // A window that asks for fullscreen, and that sway gives the focus.
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06x", otherWindowColour);
    std::unique_ptr<ChildProcess> window = session_->Start(
        {"foot", "--fullscreen", "-o", std::string("colors.background=") + colour, "sleep", "60"},
        "foot.log");
    std::this_thread::sleep_for(2s);
    std::optional<SwayScreenshot> shot = session_->Screenshot();
    ASSERT_TRUE(shot);
    ExpectBothOutputsCovered(*shot, "with another window up");
    EXPECT_FALSE(ShowsTheOtherWindow(*shot)) << "a new window came up over the saver";
    ASSERT_TRUE(session_->ControlShiftKey("t"));
    EXPECT_FALSE(WaitForFile(bound, 1500ms)) << "a shortcut ran while the saver showed";
    EXPECT_TRUE(saver->Running()) << saver->Output();

    saver->Signal(SIGKILL);
    saver->WaitFor(5s);
    ASSERT_TRUE(session_->ControlShiftKey("t"));
    EXPECT_TRUE(WaitForFile(bound, 5s)) << "the shortcuts stayed held after the saver was killed";
    bool windowShown = false;
    for (int look = 0; look < 20 && !windowShown; ++look) {
        std::optional<SwayScreenshot> later = session_->Screenshot();
        windowShown = later && ShowsTheOtherWindow(*later);
        if (!windowShown)
            std::this_thread::sleep_for(250ms);
    }
    EXPECT_TRUE(windowShown) << "the other window never showed\n" << window->Output();
    window->Signal(SIGTERM);
    window->WaitFor(5s);
}

// The password typed through a virtual keyboard with a keymap of its own
// (wtype's), under sway's French and US layouts: a wrong one is refused (its
// box is dismissed with Return and the saver stays), the right one ends the
// saver, and the input is given back at once.
constexpr std::uint32_t promptGrey = 0xC0C0C0; // the dialogs' face

class WaylandPasswordTest : public WaylandDisplayTest,
                            public testing::WithParamInterface<const char*> {};

TEST_P(WaylandPasswordTest, TheRightPasswordEndsTheSaverAndAWrongOneIsRefused)
{
    StartSession(std::string("input * xkb_layout ") + GetParam() + "\n" + touchBinding);
    const char* password = "qwAZ&2\xC3\xA9m";
    WritePassword("qwAZ&2\xE9m"); // the same in the ANSI code page
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();

    ASSERT_TRUE(session_->Key("space"));
    std::this_thread::sleep_for(1s);
    // No pointer in the headless session: the prompt comes up on the first output.
    std::optional<SwayScreenshot> prompt = session_->Screenshot();
    ASSERT_TRUE(prompt);
    EXPECT_GT(prompt->CountOnOutput(0, promptGrey), 1500) << "no prompt on the first output";
    EXPECT_LT(prompt->CountOnOutput(1, promptGrey), 400) << "a prompt on the second output";
    ASSERT_TRUE(session_->Type("azQW"));
    ASSERT_TRUE(session_->Key("Return"));
    EXPECT_FALSE(saver->WaitFor(2s)) << "a wrong password ended the saver\n" << saver->Output();
    ASSERT_TRUE(session_->Key("Return")); // the box that says it was wrong
    std::this_thread::sleep_for(1s);

    ASSERT_TRUE(session_->Key("space"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(session_->Type(password));
    ASSERT_TRUE(session_->Key("Return"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << "the right password did not end the saver\n"
                                     << saver->Output();
    ASSERT_TRUE(session_->ControlShiftKey("t"));
    EXPECT_TRUE(WaitForFile(session_->Home() + "/bound", 5s))
        << "the shortcuts stayed held after the saver ended";
}

INSTANTIATE_TEST_SUITE_P(Layouts, WaylandPasswordTest, testing::Values("fr", "us"));

// An output that comes while the saver runs is covered: the screen grows, so
// the saver starts its picture again over the three outputs and grows it in
// view, each output showing its own part. sway places the third output after
// the two, as its configuration says.
TEST_F(WaylandDisplayTest, AnOutputThatComesIsCovered)
{
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", swayBackground);
    StartSession("output HEADLESS-3 mode " + std::to_string(swayOutputWidth) + "x" +
                 std::to_string(swayOutputHeight) + " position " +
                 std::to_string(2 * swayOutputWidth) + " 0 bg " + colour + " solid_color\n");
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();

    ASSERT_TRUE(session_->Command("create_output"));
    auto coversAllThree = [](const SwayScreenshot& shot) {
        return shot.width == 3 * swayOutputWidth && shot.CountOnOutput(2, swayBackground) == 0 &&
               shot.ShowsACloud(0) && shot.ShowsACloud(1) && shot.ShowsACloud(2);
    };
    std::optional<SwayScreenshot> shot;
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!(shot && coversAllThree(*shot)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(250ms);
        shot = session_->Screenshot();
    }
    ASSERT_TRUE(shot && coversAllThree(*shot)) << "the new output stayed uncovered\n"
                                               << saver->Output();
    ExpectBothOutputsCovered(*shot, "with three outputs");
    EXPECT_FALSE(OutputsAlike(*shot, 1, 2)) << "the new output shows another's part";
    std::optional<SwayScreenshot> later;
    for (int look = 0; look < 10 && !(later && !later->SameOnOutput(*shot, 2)); ++look) {
        std::this_thread::sleep_for(300ms);
        later = session_->Screenshot();
    }
    EXPECT_TRUE(later && !later->SameOnOutput(*shot, 2)) << "the new output stays on one frame";
    ASSERT_TRUE(session_->Key("space"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
}

// The whole screenshot shows a cloud: no background, most of it lit, in
// many colours.
bool CoveredByACloud(const SwayScreenshot& shot)
{
    return std::find(shot.pixels.begin(), shot.pixels.end(), swayBackground) == shot.pixels.end() &&
           shot.ShowsACloudBetween(0, shot.width);
}

// An output that goes is dropped, and the saver goes on over the rest. The
// saver runs in a sway nested in the session's, whose two outputs are windows
// there: closing the second window unplugs that output, and the first one
// grows into the room it leaves.
TEST_F(WaylandDisplayTest, AnOutputThatGoesIsDropped)
{
    SwaySession nested("", &*session_, 2);
    std::unique_ptr<ChildProcess> saver =
        nested.Start({nimbrel_, "/s"}, "nimbrel.log", {{"NIMBREL_HOME", nimbrelHome_}});
    auto waitToSee = [&nested](auto seen) {
        std::optional<SwayScreenshot> shot;
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!(shot && seen(*shot)) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(250ms);
            shot = nested.Screenshot();
        }
        return shot && seen(*shot) ? shot : std::nullopt;
    };
    std::optional<SwayScreenshot> both = waitToSee(CoveredByACloud);
    ASSERT_TRUE(both) << "the saver did not cover both outputs\n" << saver->Output();

    ASSERT_TRUE(session_->Command("[title=\"wlroots - WL-2\"] kill"));
    std::optional<SwayScreenshot> one = waitToSee([&both](const SwayScreenshot& shot) {
        return shot.width != both->width && CoveredByACloud(shot);
    });
    ASSERT_TRUE(one) << "the saver left the output that stayed\n" << saver->Output();
    EXPECT_EQ(nested.Query("get_outputs").find("WL-2"), std::string::npos);
    std::optional<SwayScreenshot> later = waitToSee([&one](const SwayScreenshot& shot) {
        return shot.width == one->width && shot.pixels != one->pixels;
    });
    EXPECT_TRUE(later) << "the saver stopped";
    ASSERT_TRUE(saver->Running()) << saver->Output();
    ASSERT_TRUE(nested.Key("space"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << saver->Output();
}

// A key held down repeats, as the compositor's repeat rate says: Backspace
// held for a second and a half clears what was typed before the password.
TEST_F(WaylandDisplayTest, AHeldKeyRepeats)
{
    WritePassword("Open Sesame");
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();
    ASSERT_TRUE(session_->Key("space"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(session_->Type("garbage"));
    ASSERT_TRUE(session_->HoldKey("BackSpace", 1500));
    ASSERT_TRUE(session_->Type("Open Sesame"));
    ASSERT_TRUE(session_->Key("Return"));
    EXPECT_EQ(saver->WaitFor(5s), 0) << "Backspace did not repeat\n" << saver->Output();
}

// The prompt comes up on the output under the pointer: a pointer comes onto
// the second output, which places it there, then moves.
TEST_F(WaylandDisplayTest, ThePromptComesUpOnTheOutputUnderThePointer)
{
    WritePassword("Open Sesame");
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();
    VirtualPointer pointer(session_->SocketPath());
    ASSERT_TRUE(pointer.Usable()) << "sway offers no virtual pointer";
    const int width = swayOutputs * swayOutputWidth;
    const int x = swayOutputWidth + swayOutputWidth / 2;
    const int y = swayOutputHeight / 2;
    // The saver binds the new pointer, the pointer enters, then it moves.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(pointer.MoveTo(x + 20 * step, y + 20 * step, width, swayOutputHeight));
        std::this_thread::sleep_for(500ms);
    }
    std::optional<SwayScreenshot> prompt = session_->Screenshot();
    ASSERT_TRUE(prompt);
    EXPECT_GT(prompt->CountOnOutput(1, promptGrey), 1500) << "no prompt under the pointer";
    EXPECT_LT(prompt->CountOnOutput(0, promptGrey), 400) << "a prompt away from the pointer";
    EXPECT_TRUE(saver->Running()) << saver->Output();
}

} // namespace
