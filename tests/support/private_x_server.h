// An X server of a test's own (Xvfb on a display number nobody holds), for
// what the shared display must not see: a window manager, monitors and
// screen sizes of the test's choosing, a server that goes away. While it
// runs, DISPLAY names it, so the helpers of x_screen.h and the programs the
// test starts use it.
#pragma once

#include "tests/support/process.h"
#include "tests/support/x_screen.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline bool ProgramInstalled(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

// Runs a shell command line on the test's display; true when it exits 0.
inline bool XCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class PrivateXServer {
public:
    // `screen`: Xvfb's -screen 0 geometry, e.g. "1280x1024x24"; `options`:
    // more of Xvfb's arguments.
    PrivateXServer(const std::string& screen, const std::string& logDirectory,
                   const std::vector<std::string>& options = {})
    {
        const char* previous = std::getenv("DISPLAY");
        previous_ = previous != nullptr ? previous : "";
        // The lock file is Xvfb's own claim on the number; a stale socket counts too.
        for (number_ = 140 + getpid() % 400;; ++number_) {
            std::string n = std::to_string(number_);
            if (!std::filesystem::exists("/tmp/.X" + n + "-lock") &&
                !std::filesystem::exists("/tmp/.X11-unix/X" + n))
                break;
        }
        name_ = ":" + std::to_string(number_);
        std::vector<std::string> arguments{"/usr/bin/Xvfb", name_, "-screen", "0", screen};
        arguments.insert(arguments.end(), {"-nolisten", "tcp", "-noreset"});
        arguments.insert(arguments.end(), options.begin(), options.end());
        server_ = std::make_unique<ChildProcess>(arguments,
                                                 ProcessSetup{.log = logDirectory + "/xvfb.log"});
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        ready_ =
            WaitUntil([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10));
        setenv("DISPLAY", name_.c_str(), 1);
        ready_ = ready_ && WaitUntil([] { return XCommand("xdpyinfo"); }, std::chrono::seconds(10));
    }
    ~PrivateXServer()
    {
        windowManager_.reset();
        if (previous_.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", previous_.c_str(), 1);
        Stop();
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Ready() const { return ready_; }

    // Starts openbox on it; true once it manages the screen.
    bool StartWindowManager(const std::string& logDirectory)
    {
        windowManager_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox"},
                                           ProcessSetup{.log = logDirectory + "/openbox.log"});
        return WaitUntil([] { return XCommand("wmctrl -m"); }, std::chrono::seconds(10));
    }

    // The server goes away as if it crashed.
    void Stop()
    {
        if (!server_)
            return;
        kill(server_->Pid(), SIGKILL);
        server_->WaitFor(std::chrono::seconds(10));
        server_.reset();
        std::filesystem::remove("/tmp/.X" + std::to_string(number_) + "-lock");
        std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(number_));
    }

private:
    int number_ = 0;
    std::string name_;
    std::string previous_;
    bool ready_ = false;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
};
