// A video written frame by frame: each frame a surface in the colours of the
// system palette of its moment, at a constant frame rate. MP4 holds H.264 and
// WebM holds VP9, both in 4:2:0 so that browsers and phones play them.
#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>
#include <string>

struct AVBSFContext;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct FfmpegLibrary;

enum class VideoFormat { Mp4, WebM };

class VideoWriter {
public:
    VideoWriter() = default;
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;
    ~VideoWriter(); // an unfinished file is ended as by Close

    // Starts `path` (replacing it) as a width x height video of `fps` frames a
    // second. 4:2:0 needs even sides: an odd side is padded by repeating its
    // last line. False when the file cannot be made, the size is empty or the
    // encoder is missing; Error() then says why.
    bool Open(const char* path, VideoFormat format, std::int16_t width, std::int16_t height,
              std::uint32_t fps);
    // Appends the surface, which must have the size given to Open.
    bool AddFrame(const Surface& surface, const SystemPalette& palette);
    // Ends the file. False when anything failed since Open.
    bool Close();
    const std::string& Error() const { return error; }

private:
    bool Fail(const std::string& reason);
    bool OpenEncoder(VideoFormat format, std::uint32_t fps);
    bool OpenStripFilter(VideoFormat format);
    bool OpenFile(const char* url, VideoFormat format);
    bool Encode(const AVFrame* input);
    bool Write(AVPacket* encoded);
    bool Mux(AVPacket* encoded);
    void Release();

    const FfmpegLibrary* av = nullptr; // loaded at the first Open
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVBSFContext* stripFilter = nullptr; // null when nothing is stripped
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVPacket* filtered = nullptr;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int64_t nextTimestamp = 0;
    bool headerWritten = false;
    bool failed = false;
    std::string error;
};
