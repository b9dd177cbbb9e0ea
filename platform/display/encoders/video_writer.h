// A video written frame by frame: each frame a surface in the colours of the
// system palette of its moment, at a constant frame rate. MP4 holds H.264 and
// WebM holds VP9, both in 4:2:0 so that browsers and phones play them.
#pragma once

#include "platform/gdi/surface.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVBSFContext;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct FfmpegLibrary;
struct FormatChoice;

enum class VideoFormat { Mp4, WebM };

class VideoWriter {
public:
    VideoWriter() = default;
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;
    ~VideoWriter(); // an unfinished file is ended as by Close

    // Starts `path` (replacing it) as a width x height video of `fps` frames a
    // second at the constant `quality` (the encoder's rate factor, lower is
    // better). 4:2:0 needs even sides: an odd side is padded by repeating its
    // last line. False when the file cannot be made, the size is empty or the
    // encoder is missing; Error() then says why.
    bool Open(const char* path, VideoFormat format, std::int16_t width, std::int16_t height,
              std::uint32_t fps, int quality);
    // Appends the surface, which must have the size given to Open. The frame
    // is encoded on the writer's own threads while the caller goes on, so a
    // failure to encode it shows at a later AddFrame or at Close.
    bool AddFrame(const Surface& surface, const SystemPalette& palette);
    // Ends the file. False when anything failed since Open.
    bool Close();
    const std::string& Error() const { return error; } // why Open or Close failed

private:
    // One encoder and the thread it runs on. With several lanes, each takes a
    // run of frames in turn.
    struct Lane {
        AVCodecContext* encoder = nullptr;
        AVPacket* packet = nullptr;
        std::deque<AVFrame*> queued; // filled, in order, for this encoder
        std::int64_t framesGiven = 0;
        std::thread thread;
    };

    bool Fail(const std::string& reason);
    bool HasFailed();
    AVCodecContext* NewEncoder();
    bool OpenStripFilter();
    bool OpenFile(const char* url);
    bool AllocateFrames();
    bool StartLanes();
    void RunLane(Lane& lane);
    AVFrame* TakeFreeFrame();
    void PutFrame(std::deque<AVFrame*>& list, AVFrame* frame);
    std::size_t LaneOf(std::int64_t frame) const;
    std::int64_t FrameOf(std::size_t lane, std::int64_t laneFrame) const;
    bool Encode(Lane& lane, const AVFrame* input);
    bool Deliver(Lane& lane, AVPacket* encoded);
    bool WriteHeld(bool all);
    bool Write(AVPacket* encoded);
    bool Mux(AVPacket* encoded);
    void StopLanes();
    void Release();

    const FfmpegLibrary* av = nullptr; // loaded at the first Open
    const FormatChoice* choice = nullptr;
    AVFormatContext* container = nullptr;
    AVStream* stream = nullptr;
    AVBSFContext* stripFilter = nullptr; // null when nothing is stripped
    AVPacket* filtered = nullptr;
    std::vector<AVFrame*> frames; // filled by AddFrame while others are encoded
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint32_t fps = 0;
    int quality = 0;
    int runFrames = 0; // frames of a lane's run, a second's; 0 with one lane
    std::int64_t nextFrame = 0;
    bool headerWritten = false;

    // Shared with the lanes' threads, under `lock`.
    std::vector<Lane> lanes;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<AVFrame*> freeFrames; // for AddFrame to fill
    bool ending = false;             // Close: no frame comes any more
    bool failed = false;
    std::string error;

    // The container, under `fileLock`: packets of later frames wait in `held`
    // until those before them are written.
    std::mutex fileLock;
    std::map<std::int64_t, AVPacket*> held;
    std::int64_t nextToWrite = 0;
};
