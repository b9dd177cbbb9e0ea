#include "app/record_options.h"

#include "platform/display/display_scale.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

const char* const recordUsage =
    "usage: nimbrel record [--size WxH] [--scale N] [--start-tick N] [--duration MS]\n"
    "                      [--fps N] [--out FILE.gif|.mp4|.webm] [--snapshot MS:FILE.png]...\n"
    "  --size WxH         screen size, 1..16384 each (default 640x480)\n"
    "  --scale N          each pixel of the windows over the saver (the password\n"
    "                     prompt) shown as N x N, 1..8 (default 1)\n"
    "  --start-tick N     virtual clock at the start, decimal or 0x hex (default 0x1234)\n"
    "  --duration MS      virtual milliseconds to record (default 20000)\n"
    "  --fps N            frames per second of the animation, 1..100 (default 10)\n"
    "  --out FILE         the animation, its kind chosen by the extension: .gif a\n"
    "                     looping GIF, .mp4 H.264 video, .webm VP9 video; a video\n"
    "                     with an odd side is padded by repeating the last line\n"
    "  --snapshot MS:FILE the whole screen at MS as an indexed PNG (repeatable)\n";

namespace {

// Digits only, decimal or 0x hex, within 32 bits.
std::optional<std::uint32_t> ParseNumber(const std::string& text, bool allowHex)
{
    int base = 10;
    std::string digits = text;
    if (allowHex && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
        base = 16;
        digits = text.substr(2);
    }
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    for (char c : digits) {
        bool isDigit = (c >= '0' && c <= '9') ||
                       (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!isDigit)
            return std::nullopt;
    }
    errno = 0;
    unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
    if (errno != 0 || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool ParseSide(const std::string& text, std::int16_t& side)
{
    auto value = ParseNumber(text, false);
    if (!value || *value < 1 || *value > static_cast<std::uint32_t>(largestRecordSide))
        return false;
    side = static_cast<std::int16_t>(*value);
    return true;
}

bool ParseSize(const std::string& text, RecordOptions& options)
{
    std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseSide(text.substr(0, x), options.width) &&
           ParseSide(text.substr(x + 1), options.height);
}

bool ParseSnapshot(const std::string& text, RecordOptions& options)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    auto at = ParseNumber(text.substr(0, colon), false);
    if (!at)
        return false;
    options.snapshots.push_back({*at, text.substr(colon + 1)});
    return true;
}

bool ParseOut(const std::string& path, RecordOptions& options)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".gif")
        options.outFormat = AnimationFormat::Gif;
    else if (extension == ".mp4")
        options.outFormat = AnimationFormat::Mp4;
    else if (extension == ".webm")
        options.outFormat = AnimationFormat::WebM;
    else
        return false;
    options.outPath = path;
    return true;
}

bool Apply(const std::string& name, const std::string& value, RecordOptions& options,
           std::string& error)
{
    auto number = [&](bool hex) { return ParseNumber(value, hex); };
    if (name == "--size") {
        if (ParseSize(value, options))
            return true;
        error = "--size takes WxH, each side 1..16384: " + value;
    } else if (name == "--scale") {
        if (std::optional<int> scale = ScaleOfText(value.c_str())) {
            options.scale = *scale;
            return true;
        }
        error = "--scale takes a whole number 1..8: " + value;
    } else if (name == "--start-tick") {
        if (auto tick = number(true)) {
            options.startTick = *tick;
            return true;
        }
        error = "--start-tick takes a 32-bit number, decimal or 0x hex: " + value;
    } else if (name == "--duration") {
        auto ms = number(false);
        if (ms && *ms >= 1 && *ms <= 0x7FFFFFFFu) {
            options.durationMs = *ms;
            return true;
        }
        error = "--duration takes milliseconds, at least 1: " + value;
    } else if (name == "--fps") {
        auto fps = number(false);
        if (fps && *fps >= 1 && *fps <= largestRecordFps) {
            options.fps = *fps;
            return true;
        }
        error = "--fps takes 1..100: " + value;
    } else if (name == "--out") {
        if (ParseOut(value, options))
            return true;
        error = "--out takes FILE.gif, FILE.mp4 or FILE.webm: " + value;
    } else if (name == "--snapshot") {
        if (ParseSnapshot(value, options))
            return true;
        error = "--snapshot takes MS:FILE.png: " + value;
    } else {
        error = "unknown option " + name;
    }
    return false;
}

} // namespace

std::optional<RecordOptions> ParseRecordOptions(const std::vector<std::string>& arguments,
                                                std::string& error)
{
    RecordOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        if (std::size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error =
                name.rfind("--", 0) == 0 ? name + " needs a value" : "unexpected argument " + name;
            return std::nullopt;
        }
        if (!Apply(name, value, options, error))
            return std::nullopt;
    }
    for (const SnapshotRequest& snapshot : options.snapshots) {
        if (snapshot.atMs > options.durationMs) {
            error = "--snapshot at " + std::to_string(snapshot.atMs) +
                    " ms lies beyond the duration of " + std::to_string(options.durationMs) + " ms";
            return std::nullopt;
        }
    }
    return options;
}
