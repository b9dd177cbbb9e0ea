// The X display that tests of the real display run on (scripts/test starts
// Xvfb when there is none): whether it is there, what it shows (through
// xwd), input sent to it with xdotool, and the fixture of the tests on it.
#pragma once

#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Waits until `done` holds, looking every `period`; false after `limit`.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds limit,
               std::chrono::milliseconds period = std::chrono::milliseconds(50))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(period);
    }
    return true;
}

inline bool XScreenReachable()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0' &&
           std::system("xdotool getdisplaygeometry >/dev/null 2>&1") == 0;
}

// The pointer, the keyboard focus and the screen are shared by every test
// on the display, and ctest runs tests side by side: a test that uses them
// holds this lock (one per display) for its whole run.
class XScreenLock {
public:
    XScreenLock()
    {
        std::string name = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
        for (char& c : name) {
            if (c == '/' || c == ':')
                c = '_';
        }
        fd_ = open(("/tmp/nimbrel-x-screen" + name + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
        if (fd_ >= 0)
            flock(fd_, LOCK_EX);
    }
    ~XScreenLock()
    {
        if (fd_ >= 0)
            close(fd_); // lets the lock go
    }
    XScreenLock(const XScreenLock&) = delete;
    XScreenLock& operator=(const XScreenLock&) = delete;

private:
    int fd_ = -1;
};

// Runs an xdotool command line ("key space", "mousemove 10 10 click 1").
inline bool XdoTool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top row first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Pixels of `area` (left, top, right, bottom) that are not black.
    int LitPixels(int left, int top, int right, int bottom) const
    {
        int lit = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                lit += At(x, y) != 0;
        }
        return lit;
    }
    int DistinctColours() const
    {
        std::vector<std::uint32_t> sorted = pixels;
        std::sort(sorted.begin(), sorted.end());
        return static_cast<int>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    }
};

namespace x_screen_detail {

inline std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

inline int Shift(std::uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace x_screen_detail

// The root window as xwd writes it: a ZPixmap of 32 bits per pixel, or of
// 24 packed bits when windows of another visual are on the screen (SDL
// takes Xvfb's DirectColor one), read from its file header.
inline std::optional<Screenshot> ParseXwd(const std::vector<unsigned char>& bytes)
{
    using x_screen_detail::BigEndian32;
    if (bytes.size() < 100)
        return std::nullopt;
    std::array<std::uint32_t, 25> field{};
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = BigEndian32(bytes, 4 * i);
    const std::uint32_t headerSize = field[0], format = field[2], width = field[4],
                        height = field[5], byteOrder = field[7], bitsPerPixel = field[11],
                        bytesPerLine = field[12], redMask = field[14], greenMask = field[15],
                        blueMask = field[16], colours = field[19];
    std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    const std::size_t pixelBytes = bitsPerPixel / 8;
    if (format != 2 || (pixelBytes != 3 && pixelBytes != 4) ||
        bytes.size() < start + std::size_t{bytesPerLine} * height)
        return std::nullopt;
    Screenshot shot{static_cast<int>(width), static_cast<int>(height), {}};
    shot.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::size_t at = start + std::size_t{y} * bytesPerLine + pixelBytes * x;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i) {
                std::size_t significance = byteOrder == 0 ? i : pixelBytes - 1 - i;
                value |= std::uint32_t{bytes[at + i]} << (8 * significance);
            }
            auto channel = [value](std::uint32_t mask) {
                return ((value & mask) >> x_screen_detail::Shift(mask)) & 0xFF;
            };
            shot.pixels.push_back((channel(redMask) << 16) | (channel(greenMask) << 8) |
                                  channel(blueMask));
        }
    }
    return shot;
}

// What the screen shows now; `scratch` is a file path the test may use.
inline std::optional<Screenshot> TakeScreenshot(const std::string& scratch)
{
    if (std::system(("xwd -root -silent -out '" + scratch + "' 2>/dev/null").c_str()) != 0)
        return std::nullopt;
    std::ifstream in(scratch, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return ParseXwd(bytes);
}

// Takes screenshots (through `scratch`) until one satisfies `seen`; false after `limit`.
inline bool WaitToSee(const std::string& scratch,
                      const std::function<bool(const Screenshot&)>& seen,
                      std::chrono::milliseconds limit)
{
    return WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(scratch);
            return shot && seen(*shot);
        },
        limit, std::chrono::milliseconds(200));
}

// The id of the first window whose name matches, waiting for it to appear;
// 0 when none came.
inline unsigned long FindXWindow(const std::string& name)
{
    std::string command = "xdotool search --sync --limit 1 --name '" + name + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    unsigned long id = 0;
    if (std::fscanf(pipe, "%lu", &id) != 1)
        id = 0;
    pclose(pipe);
    return id;
}

// The first child window of an X window (an Xt program draws in its shell's
// child); 0 when it has none.
inline unsigned long FirstChildXWindow(unsigned long window)
{
    std::string command = "xwininfo -children -id " + std::to_string(window) +
                          " 2>/dev/null | grep -A1 ' child' | tail -1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    unsigned long id = 0;
    if (std::fscanf(pipe, " %lx", &id) != 1)
        id = 0;
    pclose(pipe);
    return id;
}

struct XRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where an X window lies on the screen; empty when it cannot be asked.
inline XRect XWindowRect(unsigned long window)
{
    std::string command =
        "xdotool getwindowgeometry --shell " + std::to_string(window) + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return XRect{};
    int x = 0, y = 0, width = 0, height = 0;
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::sscanf(line, "X=%d", &x);
        std::sscanf(line, "Y=%d", &y);
        std::sscanf(line, "WIDTH=%d", &width);
        std::sscanf(line, "HEIGHT=%d", &height);
    }
    pclose(pipe);
    return XRect{x, y, x + width, y + height};
}

// A fixture on the shared X display, over the fixture `Base`: skipped where
// no display answers, holding the display for the whole test, with a home
// of its own and what the screen shows.
template <typename Base = testing::Test> class XScreenTest : public Base {
protected:
    void SetUp() override
    {
        if (!XScreenReachable())
            GTEST_SKIP() << "no X display reachable (DISPLAY unset or not answering)";
        screen_.emplace();
        Base::SetUp();
    }

    std::optional<Screenshot> Shot() { return TakeScreenshot(home_.Root() + "/screen.xwd"); }

    // Waits until the screenshot satisfies `seen`; false after `limit`.
    bool WaitToSee(const std::function<bool(const Screenshot&)>& seen,
                   std::chrono::milliseconds limit)
    {
        return ::WaitToSee(home_.Root() + "/screen.xwd", seen, limit);
    }

    std::optional<XScreenLock> screen_;
    TempHome home_;
};
