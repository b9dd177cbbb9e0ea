// The program on a Wayland compositor: `nimbrel /s` under sway (headless,
// two outputs), watched with grim and driven with wtype and swayidle.
// Skipped when sway or its tools are missing.
#include "host/password.h"
#include "tests/support/sway_session.h"

#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

using namespace std::chrono_literals;

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class WaylandDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string whyNot = SwaySession::WhyNot();
        if (!whyNot.empty())
            GTEST_SKIP() << whyNot;
        session_.emplace();
        nimbrel_ = CopyForOtherUsers(session_->Root());
        nimbrelHome_ = session_->Home() + "/nimbrel";
        mkdir(nimbrelHome_.c_str(), 0700);
        GiveToTestUser(nimbrelHome_);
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

    // The desktop's background shows nowhere, on either output.
    static void ExpectBothOutputsCovered(const SwayScreenshot& shot, const std::string& when)
    {
        for (int output = 0; output < swayOutputs; ++output)
            EXPECT_EQ(shot.CountOnOutput(output, swayBackground), 0)
                << when << ", output " << output;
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

// The password is still asked for, but a Wayland client cannot keep other
// programs or the compositor's shortcuts away: the saver says so once. A
// compositor that goes away ends even a protected saver, and the next
// saver may start.
TEST_F(WaylandDisplayTest, AProtectedSaverWarnsOnceAndEndsWhenTheCompositorGoes)
{
    char stored[21] = "Open Sesame";
    ScramblePassword(stored);
    WriteSettings(std::string("[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=") +
                  stored + "\n");
    std::unique_ptr<ChildProcess> saver = StartSaver();
    ASSERT_TRUE(WaitForClouds(30s)) << saver->Output();
    EXPECT_EQ(Occurrences(saver->Output(), "the password is not a lock"), 1) << saver->Output();

    ASSERT_TRUE(session_->Key("space"));
    EXPECT_FALSE(saver->WaitFor(1500ms)) << "a key ended a protected saver\n" << saver->Output();

    std::string before = saver->Output();
    session_->KillCompositor();
    EXPECT_EQ(saver->WaitFor(10s), 2) << saver->Output();
    std::string added = saver->Output().substr(before.size());
    EXPECT_EQ(Occurrences(added, "\n"), 1) << added;
    EXPECT_NE(added.find("lost the connection to the Wayland compositor"), std::string::npos)
        << added;

    int lock = open((nimbrelHome_ + "/nimbrel.lock").c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0) << "nimbrel.lock is still held";
    close(lock);
}

} // namespace
