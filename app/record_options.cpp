/*
 * Turns the words after "record" into a RecordOptions, or into one line of text saying what is
 * wrong. ParseRecordOptions walks the words and hands each name with its value to Apply, which
 * checks that value alone and stores it over the default. Limits that depend on several options
 * wait until the walk is over, in CheckTogether and the snapshot check, so options may come in any
 * order. The first failure ends the parse, and the half-filled options are dropped.
 */
#include "app/record_options.h"

#include "platform/display/display_scale.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

const char* const recordUsage =
    "usage: nimbrel record [--size WxH] [--scale N] [--start-tick N] [--duration MS]\n"
    "                      [--fps N] [--out FILE.gif|.mp4|.webm] [--quality N]\n"
    "                      [--snapshot MS:FILE.png]... [--quiet]\n"
    "  --size WxH         screen size, 1..16384 each and one side at least 31: the\n"
    "                     saver does not start with the pointer (at the top-left) in\n"
    "                     the 30x30 bottom-right corner (default 640x480); a video\n"
    "                     takes at most (W+128) x (H+128) < 268435456, 16254x16254\n"
    "  --scale N          each pixel of the windows over the saver (the password\n"
    "                     prompt) shown as N x N, 1..8 (default 1)\n"
    "  --start-tick N     virtual clock at the start, decimal or 0x hex (default 0x1234)\n"
    "  --duration MS      virtual milliseconds to record, 1..2147483647 (default 20000)\n"
    "  --fps N            frames per second of the animation, 1..100 (default 10)\n"
    "  --out FILE         the animation, its kind chosen by the extension: .gif a\n"
    "                     looping GIF, .mp4 H.264 video, .webm VP9 video; a video\n"
    "                     with an odd side is padded by repeating the last line\n"
    "  --quality N        a video's constant quality, lower is better: .mp4 0..51\n"
    "                     (default 28), .webm 0..63 (default 44)\n"
    "  --snapshot MS:FILE the whole screen at MS as an indexed PNG (repeatable)\n"
    "  --quiet            no progress on standard error\n";

// Gif would get 28 too, but the recorder asks only once it knows that the output is a video. Both
// numbers are also written out in recordUsage and have to change there as well.
int DefaultVideoQuality(AnimationFormat format)
{
    return format == AnimationFormat::WebM ? 44 : 28;
}

namespace {

// The largest --quality that a video of this format takes.
int WorstVideoQuality(AnimationFormat format)
{
    return format == AnimationFormat::WebM ? 63 : 51;
}

// FFmpeg refuses a picture when 8 x (width + 128) x (height + 128) reaches
// 2^31 - 1 (its image size check); a video's sides are made even first.
bool VideoTakesSize(std::int16_t width, std::int16_t height)
{
    // The sum is done in int, so 16384 + 128 does not overflow the 16-bit side. An odd side goes
    // up by one first: 641 gives 642 + 128 = 770.
    auto padded = [](std::int16_t side) {
        return static_cast<std::uint64_t>(side + side % 2 + 128);
    };
    // 16254 pads to 16382, and 8 x 16382 x 16382 = 2146959392 passes. 16255 pads to 16384, and 8 x
    // 16384 x 16384 = 2147483648 does not.
    return 8 * padded(width) * padded(height) < 0x7FFFFFFFull;
}

// Digits only, decimal or 0x hex, within 32 bits.
std::optional<std::uint32_t> ParseNumber(const std::string& text, bool allowHex)
{
    int base = 10;
    std::string digits = text;
    if (allowHex && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
        base = 16;
        digits = text.substr(2);
    }
    // Ten characters are enough for 4294967295 and too few to overflow strtoull. Leading zeros
    // count towards them, so a small number written with eleven digits is refused, as is a bare
    // "0x".
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    // strtoull alone would skip leading spaces, accept a sign and stop quietly at the first stray
    // character, so "-1" or "10ms" has to be turned away before it.
    for (char c : digits) {
        bool isDigit = (c >= '0' && c <= '9') ||
                       (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!isDigit)
            return std::nullopt;
    }
    errno = 0;
    unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
    // Ten digits can still exceed 32 bits: 4294967296 passes the length test and is refused here.
    if (errno != 0 || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The range is checked before the cast, since a larger number would not fit the 16-bit side. On
// failure `side` keeps its value.
bool ParseSide(const std::string& text, std::int16_t& side)
{
    auto value = ParseNumber(text, false);
    if (!value || *value < 1 || *value > static_cast<std::uint32_t>(largestRecordSide))
        return false;
    side = static_cast<std::int16_t>(*value);
    return true;
}

// Splits at the first x: "640x480x2" leaves "480x2" as the height, which fails because x is not a
// digit. A missing side is an empty text and fails too.
bool ParseSize(const std::string& text, RecordOptions& options)
{
    std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseSide(text.substr(0, x), options.width) &&
           ParseSide(text.substr(x + 1), options.height);
}

// The result includes the dot, so "Movie.GIF" gives ".gif". It is empty for a name without an
// extension, and also for a file called just ".gif", whose leading dot starts the name. The cast
// to unsigned char matters because tolower is undefined for negative values.
std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// A name without an extension (a device, a FIFO) is written as it is.
bool ParseSnapshot(const std::string& text, RecordOptions& options)
{
    // The first colon ends the time, so the path may hold more of them: "500:a:b.png" is 500 ms
    // into "a:b.png".
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    std::string extension = LowerExtension(text.substr(colon + 1));
    if (!extension.empty() && extension != ".png")
        return false;
    auto at = ParseNumber(text.substr(0, colon), false);
    if (!at)
        return false;
    // Repeated snapshots add up in the order given; the recorder sorts them by time later.
    options.snapshots.push_back({*at, text.substr(colon + 1)});
    return true;
}

// Unlike a snapshot, the animation needs an extension, because nothing else chooses its format. A
// second --out replaces the path and format of the first.
bool ParseOut(const std::string& path, RecordOptions& options)
{
    std::string extension = LowerExtension(path);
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

// A branch returns true as soon as its value is stored; a refused value sets `error` and falls
// through to the one return false at the end. Given twice, an option keeps its last value, except
// --snapshot, which collects them.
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
        // With this upper limit the recorder's next progress time, at most 1000 ms past the end,
        // still fits 32 bits.
        if (ms && *ms >= 1 && *ms <= longestRecordMs) {
            options.durationMs = *ms;
            return true;
        }
        error =
            "--duration takes milliseconds, 1.." + std::to_string(longestRecordMs) + ": " + value;
    } else if (name == "--fps") {
        auto fps = number(false);
        // Zero must not get through: the recorder divides by fps to find a frame's time.
        if (fps && *fps >= 1 && *fps <= largestRecordFps) {
            options.fps = *fps;
            return true;
        }
        error = "--fps takes 1..100: " + value;
    } else if (name == "--out") {
        if (ParseOut(value, options))
            return true;
        error = "--out takes FILE.gif, FILE.mp4 or FILE.webm: " + value;
    } else if (name == "--quality") {
        // --out may still follow, so the format is unknown here and the wider WebM limit applies.
        // "--quality 60 --out a.mp4" passes this test and is refused in CheckTogether.
        if (auto quality = number(false); quality && *quality <= 63) {
            options.quality = static_cast<int>(*quality);
            return true;
        }
        error = "--quality takes a whole number, .mp4 0..51 or .webm 0..63: " + value;
    } else if (name == "--snapshot") {
        if (ParseSnapshot(value, options))
            return true;
        error = "--snapshot takes MS:FILE.png (a PNG, the only kind it writes): " + value;
    } else {
        error = "unknown option " + name;
    }
    return false;
}

std::string SizeText(const RecordOptions& options)
{
    return std::to_string(options.width) + "x" + std::to_string(options.height);
}

// What the options allow only together: the size with the saver's corner and
// with the video's encoder, the quality with the video's format.
bool CheckTogether(const RecordOptions& options, std::string& error)
{
    // Both sides have to be short for a refusal: 30x30 is refused, 30x31 is accepted.
    if (options.width < shortestRecordSide && options.height < shortestRecordSide) {
        error = "--size " + SizeText(options) +
                ": the saver would not start, since the pointer (at the top-left) lies in the "
                "30x30 corner at the bottom-right where the saver refuses to start; make one "
                "side at least 31";
        return false;
    }
    // outFormat is Gif until --out sets it, so a run without an animation is not held to the
    // encoder's size limit, and --quality is refused for it below.
    bool video = !options.outPath.empty() && options.outFormat != AnimationFormat::Gif;
    if (video && !VideoTakesSize(options.width, options.height)) {
        error = "--size " + SizeText(options) +
                " is more than a video's encoder takes: (width + 128) x (height + 128) must "
                "stay below 268435456, as 16254x16254 does (a GIF takes up to 16384x16384)";
        return false;
    }
    if (options.quality && !video) {
        error = "--quality is for a video (--out FILE.mp4 or FILE.webm)";
        return false;
    }
    // Reached with a quality only when the output is a video, so outPath has an extension for the
    // message to name.
    if (options.quality && *options.quality > WorstVideoQuality(options.outFormat)) {
        error = "--quality for " + LowerExtension(options.outPath) + " takes 0.." +
                std::to_string(WorstVideoQuality(options.outFormat)) + ": " +
                std::to_string(*options.quality);
        return false;
    }
    return true;
}

} // namespace

std::optional<RecordOptions> ParseRecordOptions(const std::vector<std::string>& arguments,
                                                std::string& error)
{
    RecordOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // Handled before values are looked for, or it would swallow the next argument. "--quiet=1"
        // does not match and ends as an unknown option.
        if (name == "--quiet") {
            options.quiet = true;
            continue;
        }
        std::string value;
        // Splits at the first equals sign, so "--out=a=b.gif" names the file "a=b.gif".
        if (std::size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like: "--out --quiet" tries
            // "--quiet" as a file name and fails on its missing extension.
            value = arguments[++i];
        } else {
            error =
                name.rfind("--", 0) == 0 ? name + " needs a value" : "unexpected argument " + name;
            return std::nullopt;
        }
        if (!Apply(name, value, options, error))
            return std::nullopt;
    }
    if (!CheckTogether(options, error))
        return std::nullopt;
    for (const SnapshotRequest& snapshot : options.snapshots) {
        // A snapshot exactly at the duration is allowed, since the recorder writes the snapshots
        // that are due before it ends the run.
        if (snapshot.atMs > options.durationMs) {
            error = "--snapshot at " + std::to_string(snapshot.atMs) +
                    " ms lies beyond the duration of " + std::to_string(options.durationMs) + " ms";
            return std::nullopt;
        }
    }
    return options;
}
