// The options of `nimbrel record`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SnapshotRequest {
    std::uint32_t atMs; // virtual time after the start
    std::string path;
};

// The kind of --out, from its file name's extension.
enum class AnimationFormat { Gif, Mp4, WebM };

struct RecordOptions {
    std::int16_t width = 640;
    std::int16_t height = 480;
    std::uint32_t startTick = 0x1234;
    std::uint32_t durationMs = 20000;
    std::uint32_t fps = 10;
    int scale = 1;       // of the windows other than the saver's (the password prompt)
    std::string outPath; // empty: no animation
    AnimationFormat outFormat = AnimationFormat::Gif;
    std::optional<int> quality; // a video's constant quality; nothing: the format's default
    std::vector<SnapshotRequest> snapshots;
    bool quiet = false; // no progress
};

constexpr int largestRecordSide = 16384;
// The saver does not start with the pointer in the 30 x 30 square at the
// bottom-right of the screen, and the recording's pointer rests at the
// top-left: one side at least must be longer.
constexpr int shortestRecordSide = 31;
constexpr std::uint32_t largestRecordFps = 100; // GIF delays are hundredths of a second
constexpr std::uint32_t longestRecordMs = 0x7FFFFFFF;

// The constant quality (the encoder's rate factor: lower is better) that a
// video of this format gets without --quality.
int DefaultVideoQuality(AnimationFormat format);

// Parses the arguments that follow "record". On a bad option returns
// nothing and puts the reason into `error`.
std::optional<RecordOptions> ParseRecordOptions(const std::vector<std::string>& arguments,
                                                std::string& error);

extern const char* const recordUsage;
