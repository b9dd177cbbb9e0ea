// A Wayland compositor of the tests' own: sway on its headless backend with
// two 640 x 360 outputs side by side and a solid background colour that the
// cloud does not show, started in a private runtime directory. sway refuses
// root, so under root (CI) it and every client of it run as the ordinary
// user in NIMBREL_TEST_USER, in the session's own folder: every program
// of the checkout that they run must be a copy there (CopyForOtherUsers).
// Screenshots come from grim, keys from wtype.
#pragma once

#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr int swayOutputWidth = 640;
constexpr int swayOutputHeight = 360;
constexpr int swayOutputs = 2;
constexpr std::uint32_t swayBackground = 0x6B2D93;

// The user that sway and its clients run as; nullopt: this process's own.
struct TestUser {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

inline std::optional<TestUser> SwayTestUser()
{
    const char* name = std::getenv("NIMBREL_TEST_USER");
    if (name == nullptr || name[0] == '\0')
        return std::nullopt;
    const passwd* entry = getpwnam(name);
    if (entry == nullptr)
        return std::nullopt;
    return TestUser{name, entry->pw_uid, entry->pw_gid};
}

inline bool ProgramOnPath(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What the two outputs show, side by side (0x00RRGGBB, top row first).
struct SwayScreenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int CountOnOutput(int output, std::uint32_t colour) const
    {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = output * swayOutputWidth; x < (output + 1) * swayOutputWidth; ++x)
                count += At(x, y) == colour;
        }
        return count;
    }
    bool SameOnOutput(const SwayScreenshot& other, int output) const
    {
        for (int y = 0; y < height; ++y) {
            for (int x = output * swayOutputWidth; x < (output + 1) * swayOutputWidth; ++x) {
                if (At(x, y) != other.At(x, y))
                    return false;
            }
        }
        return true;
    }
    // A cloud: most of the output lit, in many colours.
    bool ShowsACloud(int output) const
    {
        return ShowsACloudBetween(output * swayOutputWidth, (output + 1) * swayOutputWidth);
    }
    // A cloud in the columns from `left` up to `right`.
    bool ShowsACloudBetween(int left, int right) const
    {
        std::vector<std::uint32_t> seen;
        int lit = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = left; x < right; ++x) {
                std::uint32_t pixel = At(x, y);
                lit += pixel != 0 && pixel != swayBackground;
                if (seen.size() < 64 && std::find(seen.begin(), seen.end(), pixel) == seen.end())
                    seen.push_back(pixel);
            }
        }
        return lit > (right - left) * height / 2 && seen.size() >= 64;
    }
};

// grim's binary PPM: "P6\n<width> <height>\n255\n" and RGB bytes.
inline std::optional<SwayScreenshot> ParsePpm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    if (!(in >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255)
        return std::nullopt;
    std::size_t start = static_cast<std::size_t>(in.tellg()) + 1;
    std::size_t count = static_cast<std::size_t>(width) * height;
    if (bytes.size() < start + 3 * count)
        return std::nullopt;
    SwayScreenshot shot{width, height, std::vector<std::uint32_t>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        auto byte = [&](std::size_t k) {
            return static_cast<std::uint8_t>(bytes[start + 3 * i + k]);
        };
        shot.pixels[i] = (std::uint32_t{byte(0)} << 16) | (std::uint32_t{byte(1)} << 8) | byte(2);
    }
    return shot;
}

class SwaySession {
public:
    // Why sway cannot run here; empty when it can.
    static std::string WhyNot()
    {
        for (const char* program : {"sway", "swaybg", "grim", "wtype"}) {
            if (!ProgramOnPath(program))
                return std::string(program) + " is not installed";
        }
        if (geteuid() == 0 && !SwayTestUser())
            return "running as root without NIMBREL_TEST_USER (sway refuses root)";
        return "";
    }

    // `extraConfig`: lines added to sway's configuration (bindings, input).
    // With a `host`, this sway runs inside the host's, on its Wayland backend
    // with `nestedOutputs` outputs: each is a window of the host's sway, and
    // closing that window takes the output away, as unplugging a monitor
    // does (the headless backend cannot disable an output).
    explicit SwaySession(const std::string& extraConfig = "", const SwaySession* host = nullptr,
                         int nestedOutputs = 2)
        : user_(SwayTestUser()), extraConfig_(extraConfig), nested_(host != nullptr)
    {
        char pattern[] = "/tmp/nimbrel-sway-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "cannot make a directory for sway";
            return;
        }
        root_ = pattern;
        chmod(root_.c_str(), 0755);
        MakeOwnDirectory(RuntimeDirectory());
        MakeOwnDirectory(Home());
        WriteConfig();
        // sway as users run it, direct scan-out of fullscreen views on.
        std::map<std::string, std::string> backend{
            {"WLR_BACKENDS", "headless"},
            {"WLR_HEADLESS_OUTPUTS", std::to_string(swayOutputs)},
            {"WLR_LIBINPUT_NO_DEVICES", "1"},
            {"WLR_RENDERER", "pixman"}};
        if (host != nullptr) {
            backend.erase("WLR_HEADLESS_OUTPUTS");
            backend["WLR_BACKENDS"] = "wayland";
            backend["WLR_WL_OUTPUTS"] = std::to_string(nestedOutputs);
            backend["WAYLAND_DISPLAY"] = host->SocketPath();
        }
        sway_.emplace(std::vector<std::string>{"sway", "-c", root_ + "/sway.conf"},
                      Setup(Environment(backend), "sway.log"));
        if (!WaitForSocket())
            ADD_FAILURE() << "sway did not start:\n" << sway_->Output();
    }
    ~SwaySession()
    {
        StopCompositor();
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // A private directory of the test user for anything a test keeps there.
    std::string Home() const { return root_ + "/home"; }
    // The compositor's socket, for a client in this process.
    std::string SocketPath() const { return RuntimeDirectory() + "/" + socketName_; }
    std::string Root() const { return root_; }

    // The environment of a client: the session's variables and `extra`.
    std::map<std::string, std::string>
    Environment(const std::map<std::string, std::string>& extra = {}) const
    {
        std::map<std::string, std::string> environment{
            {"PATH", "/usr/local/bin:/usr/bin:/bin"},
            {"HOME", Home()},
            {"XDG_RUNTIME_DIR", RuntimeDirectory()},
            {"WAYLAND_DISPLAY", socketName_},
            {"NIMBREL_HOME", Home() + "/nimbrel"},
            // A sanitizer build still checks memory use; the leak report at
            // the end would list what the GL driver and SDL's Wayland code
            // leave behind, which the saver's own tests elsewhere cover.
            {"ASAN_OPTIONS", "detect_leaks=0"},
        };
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return environment;
    }

    // Starts a client of the compositor; `logName` is a file in Root().
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments,
                                        const std::string& logName,
                                        const std::map<std::string, std::string>& extra = {}) const
    {
        return std::make_unique<ChildProcess>(arguments, Setup(Environment(extra), logName));
    }

    // Exactly `environment`, as the test user in their home, the output in
    // `logName` in Root().
    ProcessSetup Setup(const std::map<std::string, std::string>& environment,
                       const std::string& logName) const
    {
        return {.environment = environment,
                .withOurEnvironment = false,
                .directory = Home(),
                .user = user_ ? user_->name : "",
                .log = root_ + "/" + logName};
    }

    // Runs a client to its end; true when it ended with 0.
    bool Run(const std::vector<std::string>& arguments) const
    {
        std::unique_ptr<ChildProcess> client = Start(arguments, "client.log");
        return client->WaitFor(std::chrono::seconds(10)) == 0;
    }

    // The whole layout at the largest scale of its outputs, or one output
    // (HEADLESS-1, ...) at its own pixels.
    std::optional<SwayScreenshot> Screenshot(const std::string& output = "") const
    {
        std::string file = Home() + "/screen.ppm";
        std::vector<std::string> grim{"grim", "-t", "ppm"};
        if (!output.empty())
            grim.insert(grim.end(), {"-o", output});
        grim.push_back(file);
        if (!Run(grim))
            return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return ParsePpm(bytes.str());
    }

    // Types one key with a virtual keyboard. wtype makes a new keyboard each
    // time: the pause lets a client bind to it before the key goes out.
    bool Key(const std::string& key) const { return Run({"wtype", "-s", "300", "-k", key}); }
    // Types text, each character through the virtual keyboard's own keymap.
    // wtype reads `text` (UTF-8) through the locale.
    bool Type(const std::string& text) const
    {
        std::unique_ptr<ChildProcess> client =
            Start({"wtype", "-s", "300", text}, "client.log", {{"LC_ALL", "C.UTF-8"}});
        return client->WaitFor(std::chrono::seconds(10)) == 0;
    }
    // Holds `key` down for `milliseconds`.
    bool HoldKey(const std::string& key, int milliseconds) const
    {
        return Run(
            {"wtype", "-s", "300", "-P", key, "-s", std::to_string(milliseconds), "-p", key});
    }
    // Presses `key` with Ctrl and Shift held.
    bool ControlShiftKey(const std::string& key) const
    {
        return Run({"wtype", "-s", "300", "-M", "ctrl", "-M", "shift", "-k", key, "-m", "shift",
                    "-m", "ctrl"});
    }
    // A command to the running sway; true when it took it.
    bool Command(const std::string& command) const
    {
        std::unique_ptr<ChildProcess> client =
            Start({"swaymsg", command}, "swaymsg.log", {{"SWAYSOCK", IpcSocket()}});
        return client->WaitFor(std::chrono::seconds(10)) == 0;
    }

    // What sway's IPC answers to a query of `type` (get_outputs, ...).
    std::string Query(const std::string& type) const
    {
        std::unique_ptr<ChildProcess> client =
            Start({"swaymsg", "-r", "-t", type}, "query.log", {{"SWAYSOCK", IpcSocket()}});
        client->WaitFor(std::chrono::seconds(10));
        std::ifstream in(root_ + "/query.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Ends sway (SIGKILL: a compositor that dies, not one that shuts down).
    void KillCompositor()
    {
        if (sway_ && sway_->Running())
            sway_->Signal(SIGKILL);
        if (sway_)
            sway_->WaitFor(std::chrono::seconds(10));
    }

private:
    std::string RuntimeDirectory() const { return root_ + "/run"; }

    // sway's IPC socket, sway-ipc.UID.PID.sock in the runtime directory.
    std::string IpcSocket() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(RuntimeDirectory())) {
            if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
                return entry.path();
        }
        return "";
    }

    void MakeOwnDirectory(const std::string& path) const
    {
        mkdir(path.c_str(), 0700);
        if (user_ && chown(path.c_str(), user_->uid, user_->gid) != 0)
            ADD_FAILURE() << "cannot give " << path << " to the test user";
    }

    void WriteConfig() const
    {
        const std::string path = root_ + "/sway.conf";
        std::ofstream config(path);
        chmod(path.c_str(), 0644);
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", swayBackground);
        if (nested_)
            config << "output * bg " << colour << " solid_color\n";
        for (int i = 0; i < swayOutputs && !nested_; ++i) {
            config << "output HEADLESS-" << i + 1 << " mode " << swayOutputWidth << "x"
                   << swayOutputHeight << " position " << i * swayOutputWidth << " 0 bg " << colour
                   << " solid_color\n";
        }
        // @HOME@ in the extra lines stands for the test user's directory.
        std::string extra = extraConfig_;
        for (std::size_t at = extra.find("@HOME@"); at != std::string::npos;
             at = extra.find("@HOME@", at))
            extra.replace(at, 6, Home());
        config << extra;
    }

    bool WaitForSocket()
    {
        for (int i = 0; i < 100; ++i) {
            for (const auto& entry : std::filesystem::directory_iterator(RuntimeDirectory())) {
                std::string name = entry.path().filename();
                if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) {
                    socketName_ = name;
                    return true;
                }
            }
            if (!sway_->Running())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void StopCompositor()
    {
        if (sway_ && sway_->Running()) {
            sway_->Signal(SIGTERM);
            if (!sway_->WaitFor(std::chrono::seconds(5)))
                KillCompositor();
        }
    }

    std::optional<TestUser> user_;
    std::string extraConfig_;
    bool nested_ = false;
    std::string root_;
    std::string socketName_;
    std::optional<ChildProcess> sway_;
};
