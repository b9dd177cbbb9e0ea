// The program on the real display, as tests of it see it: `nimbrel` started
// on the tests' X server, its screen read through screenshots.
#pragma once

#include "host/password.h"
#include "tests/support/private_x_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

inline constexpr const char* setupTitle = "Nimbrel Setup";

class RealDisplayTest : public XScreenTest<> {
protected:
    void SetUp() override
    {
        XScreenTest::SetUp();
        if (IsSkipped())
            return;
        std::optional<Screenshot> shot = Shot();
        ASSERT_TRUE(shot);
        screenWidth_ = shot->width;
        screenHeight_ = shot->height;
    }

    // `extra`: more environment for the program (an empty value removes one).
    std::unique_ptr<ChildProcess> Start(const char* commandSwitch,
                                        std::map<std::string, std::string> extra = {},
                                        const std::string& log = "output.log")
    {
        // The desktop's own scale stays out unless a test sets it.
        extra.insert({{"NIMBREL_DISPLAY", "sdl"},
                      {"NIMBREL_HOME", home_.Home()},
                      {"WAYLAND_DISPLAY", ""},
                      {"GDK_SCALE", ""},
                      {"NIMBREL_SCALE", ""}});
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{NIMBREL_BINARY, commandSwitch},
            ProcessSetup{.environment = extra, .log = home_.Root() + "/" + log});
    }

    // A protected saver, `password` its password.
    void Protect(const char* password)
    {
        char stored[21] = {};
        std::snprintf(stored, sizeof stored, "%s", password);
        ScramblePassword(stored);
        home_.WriteFile("control.ini", std::string("[Screen Saver.Nimbrel]\nPWProtected=1\n"
                                                   "[ScreenSaver]\nPassword=") +
                                           stored + "\n");
    }

    // SIGTERM; the exit code within 5 s (none while it still runs).
    static std::optional<int> Terminate(ChildProcess& program)
    {
        program.Signal(SIGTERM);
        return program.WaitFor(5s);
    }

    // A cloud: most of the screen lit, in many colours.
    static bool ShowsACloud(const Screenshot& shot)
    {
        return shot.LitPixels(0, 0, shot.width, shot.height) > shot.width * shot.height / 2 &&
               shot.DistinctColours() >= 64;
    }

    // A dialog over the saver: its blue caption bar with the white body below.
    static int CaptionBluePixels(const Screenshot& shot)
    {
        int blue = 0;
        for (std::uint32_t pixel : shot.pixels)
            blue += pixel == 0x0000FFu;
        return blue;
    }

    // The password prompt is up (or gone): a caption's worth of blue more
    // than `before`, a screenshot taken before it was asked for.
    bool WaitForPrompt(int blueBefore, bool shown = true)
    {
        return WaitToSee(
            [blueBefore, shown](const Screenshot& shot) {
                int blue = CaptionBluePixels(shot);
                return shown ? blue > blueBefore + 1000 : blue < blueBefore + 500;
            },
            10s);
    }

    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// The program on an X server of the test's own, which the test starts first.
class PrivateServerTest : public RealDisplayTest {
protected:
    void SetUp() override {}

    void TearDown() override
    {
        screen_.reset();
        server_.reset();
    }

    // Xvfb with screen 0 of `screen` ("1280x1024x24") and more `options`;
    // skips the test where Xvfb is missing.
    void StartServer(const std::string& screen, const std::vector<std::string>& options = {})
    {
        if (!ProgramInstalled("/usr/bin/Xvfb"))
            GTEST_SKIP() << "no Xvfb";
        server_.emplace(screen, home_.Root(), options);
        ASSERT_TRUE(server_->Ready()) << "Xvfb did not start";
        RealDisplayTest::SetUp();
    }

    std::optional<PrivateXServer> server_;
};
