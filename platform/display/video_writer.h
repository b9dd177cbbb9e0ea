// A video written frame by frame: each frame a surface in the colours of the
// system palette of its moment, at a constant frame rate. MP4 holds H.264 and
// WebM holds VP9, both in 4:2:0 so that browsers and phones play them.
#pragma once

#include "platform/gdi/surface.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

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
    // Appends the surface, which must have the size given to Open. The frame
    // is encoded on a thread of the writer's own while the caller goes on, so
    // a failure to encode it shows at a later AddFrame or at Close.
    bool AddFrame(const Surface& surface, const SystemPalette& palette);
    // Ends the file. False when anything failed since Open.
    bool Close();
    const std::string& Error() const { return error; } // once closed

private:
    bool Fail(const std::string& reason);
    bool HasFailed();
    AVFrame* TakeFreeFrame();
    void PutFrame(std::deque<AVFrame*>& list, AVFrame* frame);
    void EncodeQueuedFrames();
    void StopEncoding();
    bool OpenEncoder(VideoFormat format, std::uint32_t fps);
    bool OpenStripFilter(VideoFormat format);
    bool OpenFile(const char* url, VideoFormat format);
    bool AllocateFrames();
    bool StartEncoding();
    bool Encode(const AVFrame* input);
    bool Write(AVPacket* encoded);
    bool Mux(AVPacket* encoded);
    void Release();

    const FfmpegLibrary* av = nullptr; // loaded at the first Open
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVBSFContext* stripFilter = nullptr; // null when nothing is stripped
    AVFrame* frames[2] = {}; // one filled by AddFrame while the other is encoded
    AVPacket* packet = nullptr;
    AVPacket* filtered = nullptr;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int64_t nextTimestamp = 0;
    bool headerWritten = false;

    // Shared with the encoding thread, under `lock`.
    std::thread encoding;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<AVFrame*> freeFrames;   // for AddFrame to fill
    std::deque<AVFrame*> queuedFrames; // filled, in order, for the encoder
    bool ending = false;               // Close: no frame comes any more
    bool failed = false;
    std::string error;
};
