#include "platform/display/encoders/video_writer.h"

#include "platform/display/encoders/ffmpeg_library.h"
#include "platform/display/encoders/yuv420.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// What each format is made of. The settings put speed first (x264's superfast
// preset, libvpx's realtime deadline at its fastest), since a recording should
// take no longer to encode than the GIF; their quality still leaves the video
// a tenth of the GIF's size at over 30 dB. Whatever would make the bytes vary
// from run to run is pinned: the bytes depend on how an encoder splits its
// work, so it always gets the same number of threads, whatever the machine has.
struct FormatChoice {
    const char* container;
    const char* encoder;
    const char* encoderOptions;
    const char* containerOptions;
    const char* strippedUnits; // NAL unit types dropped from the stream, or null
    int threads;
    // Encoders side by side, sharing the threads, each on its own runs of a
    // second's frames, a run starting with a key frame.
    int lanes;
};

namespace {

constexpr FormatChoice formatChoices[] = {
    // The moov atom goes to the front, so that a browser plays the file as it
    // loads. x264 writes its version and settings into the stream as an SEI
    // message (NAL unit type 6); that goes. One encoder, whose threads share
    // the slices of one frame: threads on frames side by side would each hold
    // frames of their own, 800 MB in all at 3840 x 2160 against 340 MB. The
    // picture does not move, only its colours, so motion is searched in whole
    // pixels only, which spares x264 three interpolated copies of each
    // reference frame; trellis quantisation and three B-frames between every
    // two P-frames (the colours in between are what those predict best) win
    // back the bytes that the slices cost, and more.
    {"mp4", "libx264", "preset=superfast:thread_type=slice:subq=0:trellis=1:b_strategy=0",
     "movflags=+faststart", "6", 4, 1},
    // Quality-driven VP9 (no bit rate), no lag so that frames leave the
    // encoder as they come. libvpx's fastest realtime speed, 9, is set
    // through `speed`: FFmpeg's `cpu-used` stops at 8. libvpx's own threads
    // share the rows of one frame's tiles and wait on each other much of the
    // time, so four single-threaded encoders take a second's frames in turn
    // instead, every second starting with a key frame (which also lets a
    // player seek to every second).
    {"webm", "libvpx-vp9", "deadline=realtime:speed=9:b=0:row-mt=1:tile-columns=4:lag-in-frames=0",
     "", nullptr, 4, 4},
};

// Lanes need a second's frames each on hand, and each lane's encoder holds
// about 80 bytes a pixel of its own: libvpx keeps the tokens of a whole frame.
// Where the lanes would take more than this, one encoder takes every frame
// with all the threads.
constexpr std::size_t lanesBudget = std::size_t{192} << 20;
constexpr std::size_t laneEncoderBytesPerPixel = 80;

std::string AvError(const FfmpegLibrary* av, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av->av_strerror(code, text, sizeof text);
    return text;
}

// Sets the options in "key=value:key=value" form; false when one is unknown.
bool ApplyOptions(const FfmpegLibrary* av, void* target, const char* options)
{
    AVDictionary* dictionary = nullptr;
    bool applied = av->av_dict_parse_string(&dictionary, options, "=", ":", 0) >= 0 &&
                   av->av_opt_set_dict2(target, &dictionary, AV_OPT_SEARCH_CHILDREN) >= 0 &&
                   av->av_dict_count(dictionary) == 0;
    av->av_dict_free(&dictionary);
    return applied;
}

} // namespace

class VideoWriter::Impl {
public:
    ~Impl() { Close(); }

    bool Open(const char* path, VideoFormat format, std::int16_t width, std::int16_t height,
              std::uint32_t fps, int quality);
    bool AddFrame(const Surface& surface, const SystemPalette& palette);
    bool Close();
    const std::string& Error() const { return error; }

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

VideoWriter::VideoWriter() : impl(std::make_unique<Impl>()) {}

VideoWriter::~VideoWriter() = default;

bool VideoWriter::Open(const char* path, VideoFormat format, std::int16_t width,
                       std::int16_t height, std::uint32_t fps, int quality)
{
    return impl->Open(path, format, width, height, fps, quality);
}

bool VideoWriter::AddFrame(const Surface& surface, const SystemPalette& palette)
{
    return impl->AddFrame(surface, palette);
}

bool VideoWriter::Close()
{
    return impl->Close();
}

const std::string& VideoWriter::Error() const
{
    return impl->Error();
}

bool VideoWriter::Impl::Fail(const std::string& reason)
{
    {
        std::lock_guard guard(lock);
        if (!failed)
            error = reason;
        failed = true;
    }
    changed.notify_all(); // AddFrame waits no more
    return false;
}

bool VideoWriter::Impl::HasFailed()
{
    std::lock_guard guard(lock);
    return failed;
}

bool VideoWriter::Impl::Open(const char* path, VideoFormat format, std::int16_t frameWidth,
                             std::int16_t frameHeight, std::uint32_t frameRate, int constantQuality)
{
    if (container != nullptr)
        return false;
    failed = false;
    error.clear();
    if (path == nullptr || frameWidth <= 0 || frameHeight <= 0 || frameRate == 0 ||
        frameRate > 1000)
        return Fail("no file, an empty size or no frame rate");
    width = frameWidth;
    height = frameHeight;
    fps = frameRate;
    quality = constantQuality;
    nextFrame = 0;
    nextToWrite = 0;
    av = LoadFfmpeg(error);
    if (av == nullptr)
        return Fail(error);
    // The libraries' lines stay out of the program's output: Error() says why.
    av->av_log_set_level(AV_LOG_QUIET);
    choice = &formatChoices[static_cast<int>(format)];
    std::string url = std::string("file:") + path; // a colon in the name names no protocol
    if (av->avformat_alloc_output_context2(&container, nullptr, choice->container, url.c_str()) < 0)
        return Fail(std::string("this FFmpeg cannot write ") + choice->container);
    std::size_t pixels = std::size_t{1} * EvenSide(width) * EvenSide(height);
    std::size_t laneBytes = pixels * 3 / 2 * fps + laneEncoderBytesPerPixel * pixels;
    bool lanesFit = laneBytes * static_cast<std::size_t>(choice->lanes) <= lanesBudget;
    lanes.resize(lanesFit ? static_cast<std::size_t>(choice->lanes) : 1);
    runFrames = lanes.size() > 1 ? static_cast<int>(fps) : 0;
    // The first lane's encoder starts here, to give the stream its parameters
    // and any error at once; the others start on their own threads.
    lanes[0].encoder = NewEncoder();
    if (lanes[0].encoder != nullptr && OpenStripFilter() && OpenFile(url.c_str()) &&
        AllocateFrames() && StartLanes())
        return true;
    StopLanes();
    Release();
    return false;
}

AVCodecContext* VideoWriter::Impl::NewEncoder()
{
    const AVCodec* codec = av->avcodec_find_encoder_by_name(choice->encoder);
    if (codec == nullptr) {
        Fail(std::string("this FFmpeg has no ") + choice->encoder + " encoder");
        return nullptr;
    }
    AVCodecContext* encoder = av->avcodec_alloc_context3(codec);
    if (encoder == nullptr) {
        Fail("out of memory");
        return nullptr;
    }
    encoder->width = EvenSide(width);
    encoder->height = EvenSide(height);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, static_cast<int>(fps)};
    encoder->framerate = AVRational{static_cast<int>(fps), 1};
    // ConvertToYuv420 makes limited-range BT.601; the stream says so.
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->thread_count = choice->threads / static_cast<int>(lanes.size());
    // A key frame every second, where the lanes' runs start, and also when one
    // encoder takes every frame: a player can seek to every second either way.
    if (choice->lanes > 1)
        encoder->gop_size = static_cast<int>(fps);
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    std::string quality = "crf=" + std::to_string(this->quality);
    if (!ApplyOptions(av, encoder, choice->encoderOptions) ||
        !ApplyOptions(av, encoder, quality.c_str()))
        Fail(std::string("the ") + choice->encoder + " encoder refuses its settings");
    else if (int code = av->avcodec_open2(encoder, codec, nullptr); code < 0)
        Fail(std::string("cannot start the ") + choice->encoder + " encoder: " + AvError(av, code));
    else
        return encoder;
    av->avcodec_free_context(&encoder);
    return nullptr;
}

bool VideoWriter::Impl::OpenStripFilter()
{
    stream = av->avformat_new_stream(container, nullptr);
    if (stream == nullptr ||
        av->avcodec_parameters_from_context(stream->codecpar, lanes[0].encoder) < 0)
        return Fail("out of memory");
    stream->time_base = lanes[0].encoder->time_base;
    stream->avg_frame_rate = lanes[0].encoder->framerate;
    if (choice->strippedUnits == nullptr)
        return true;
    const AVBitStreamFilter* kind = av->av_bsf_get_by_name("filter_units");
    if (kind == nullptr || av->av_bsf_alloc(kind, &stripFilter) < 0 ||
        av->av_opt_set(stripFilter->priv_data, "remove_types", choice->strippedUnits, 0) < 0 ||
        av->avcodec_parameters_copy(stripFilter->par_in, stream->codecpar) < 0)
        return Fail("this FFmpeg cannot filter the stream's units");
    stripFilter->time_base_in = lanes[0].encoder->time_base;
    if (av->av_bsf_init(stripFilter) < 0 ||
        av->avcodec_parameters_copy(stream->codecpar, stripFilter->par_out) < 0)
        return Fail("this FFmpeg cannot filter the stream's units");
    return true;
}

bool VideoWriter::Impl::OpenFile(const char* url)
{
    // No version, creation time or random identifier goes into the file.
    container->flags |= AVFMT_FLAG_BITEXACT;
    if (int code = av->avio_open(&container->pb, url, AVIO_FLAG_WRITE); code < 0)
        return Fail(AvError(av, code));
    AVDictionary* options = nullptr;
    av->av_dict_parse_string(&options, choice->containerOptions, "=", ":", 0);
    int code = av->avformat_write_header(container, &options);
    bool unknownOption = av->av_dict_count(options) != 0;
    av->av_dict_free(&options);
    if (code < 0)
        return Fail(AvError(av, code));
    headerWritten = true;
    if (unknownOption)
        return Fail(std::string("the ") + choice->container + " writer refuses its settings");
    return true;
}

bool VideoWriter::Impl::AllocateFrames()
{
    filtered = av->av_packet_alloc();
    if (filtered == nullptr)
        return Fail("out of memory");
    frames.resize(std::max<std::size_t>(2, lanes.size() * static_cast<std::size_t>(runFrames)),
                  nullptr);
    for (AVFrame*& frame : frames) {
        frame = av->av_frame_alloc();
        if (frame == nullptr)
            return Fail("out of memory");
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = EvenSide(width);
        frame->height = EvenSide(height);
        if (av->av_frame_get_buffer(frame, 0) < 0)
            return Fail("out of memory");
        freeFrames.push_back(frame);
    }
    for (Lane& lane : lanes) {
        lane.packet = av->av_packet_alloc();
        if (lane.packet == nullptr)
            return Fail("out of memory");
    }
    return true;
}

// Encoding takes most of a video's time, so it runs beside the caller, which
// meanwhile makes and converts the next frames. Each encoder gets the same
// frames in the same order whatever the timing: the same bytes.
bool VideoWriter::Impl::StartLanes()
{
    ending = false;
    try {
        for (Lane& lane : lanes)
            lane.thread = std::thread(&VideoWriter::Impl::RunLane, this, std::ref(lane));
    } catch (const std::system_error& e) {
        return Fail(std::string("cannot start the encoding threads: ") + e.what());
    }
    return true;
}

bool VideoWriter::Impl::AddFrame(const Surface& surface, const SystemPalette& palette)
{
    if (container == nullptr || surface.width != width || surface.height != height)
        return false;
    AVFrame* frame = TakeFreeFrame();
    if (frame == nullptr)
        return false;
    // Should an encoder still hold the frame's pictures, the frame gets new ones.
    if (av->av_frame_make_writable(frame) < 0) {
        PutFrame(freeFrames, frame);
        return Fail("out of memory");
    }
    ConvertToYuv420(surface, palette,
                    {{frame->data[0], frame->data[1], frame->data[2]},
                     {frame->linesize[0], frame->linesize[1], frame->linesize[2]}});
    bool startsRun = runFrames > 0 && nextFrame % runFrames == 0;
    frame->pict_type = startsRun ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    Lane& lane = lanes[LaneOf(nextFrame++)];
    frame->pts = lane.framesGiven++; // each encoder sees a steady stream of its own
    PutFrame(lane.queued, frame);
    return true;
}

// A frame to fill, once an encoder has handed one back; null after a failure.
AVFrame* VideoWriter::Impl::TakeFreeFrame()
{
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return !freeFrames.empty() || failed; });
    if (failed)
        return nullptr;
    AVFrame* frame = freeFrames.front();
    freeFrames.pop_front();
    return frame;
}

void VideoWriter::Impl::PutFrame(std::deque<AVFrame*>& list, AVFrame* frame)
{
    {
        std::lock_guard guard(lock);
        list.push_back(frame);
    }
    changed.notify_all();
}

std::size_t VideoWriter::Impl::LaneOf(std::int64_t frame) const
{
    if (lanes.size() == 1)
        return 0;
    return static_cast<std::size_t>(frame / runFrames) % lanes.size();
}

// The frame of the video that is a lane's laneFrame-th.
std::int64_t VideoWriter::Impl::FrameOf(std::size_t lane, std::int64_t laneFrame) const
{
    if (lanes.size() == 1)
        return laneFrame;
    auto laneCount = static_cast<std::int64_t>(lanes.size());
    std::int64_t run = laneFrame / runFrames * laneCount + static_cast<std::int64_t>(lane);
    return run * runFrames + laneFrame % runFrames;
}

// A lane's thread: encodes the lane's frames in order until Close, then
// drains the encoder. After a failure the frames are handed back unencoded.
void VideoWriter::Impl::RunLane(Lane& lane)
{
    if (lane.encoder == nullptr)
        lane.encoder = NewEncoder();
    for (;;) {
        AVFrame* frame = nullptr;
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [&lane, this] { return !lane.queued.empty() || ending; });
            if (lane.queued.empty())
                break;
            frame = lane.queued.front();
            lane.queued.pop_front();
        }
        if (!HasFailed())
            Encode(lane, frame);
        PutFrame(freeFrames, frame);
    }
    if (!HasFailed())
        Encode(lane, nullptr);
    av->avcodec_free_context(&lane.encoder); // beside the other lanes: it takes a while
}

// Feeds a lane's encoder a frame (null: the end) and passes on what comes out.
bool VideoWriter::Impl::Encode(Lane& lane, const AVFrame* input)
{
    if (int code = av->avcodec_send_frame(lane.encoder, input); code < 0)
        return Fail("the encoder failed: " + AvError(av, code));
    for (;;) {
        int code = av->avcodec_receive_packet(lane.encoder, lane.packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return Fail("the encoder failed: " + AvError(av, code));
        if (!Deliver(lane, lane.packet))
            return false;
    }
}

// Passes a lane's packet on to the file in the video's order. One encoder
// gives its packets in that order. Those of several lanes are put back in it
// by their frames: VP9 without lag makes one packet a frame, as it comes.
bool VideoWriter::Impl::Deliver(Lane& lane, AVPacket* encoded)
{
    std::lock_guard guard(fileLock);
    if (lanes.size() == 1)
        return Write(encoded);
    std::int64_t frame = FrameOf(static_cast<std::size_t>(&lane - lanes.data()), encoded->pts);
    AVPacket* packet = av->av_packet_alloc();
    if (packet == nullptr)
        return Fail("out of memory");
    av->av_packet_move_ref(packet, encoded);
    packet->pts = frame;
    packet->dts = frame;
    if (!held.emplace(frame, packet).second) {
        av->av_packet_free(&packet);
        return Fail("the encoder gave two packets for one frame");
    }
    return WriteHeld(false);
}

// Writes the held packets that follow those written; with `all`, every one.
bool VideoWriter::Impl::WriteHeld(bool all)
{
    while (!held.empty() && (all || held.begin()->first == nextToWrite)) {
        AVPacket* packet = held.begin()->second;
        nextToWrite = held.begin()->first + 1;
        held.erase(held.begin());
        bool written = Write(packet);
        av->av_packet_free(&packet);
        if (!written)
            return false;
    }
    return true;
}

// Passes a packet (null: the end) through the strip filter into the file.
bool VideoWriter::Impl::Write(AVPacket* encoded)
{
    if (stripFilter == nullptr)
        return encoded == nullptr || Mux(encoded);
    if (av->av_bsf_send_packet(stripFilter, encoded) < 0)
        return Fail("the stream filter failed");
    for (;;) {
        int code = av->av_bsf_receive_packet(stripFilter, filtered);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return Fail("the stream filter failed");
        if (!Mux(filtered))
            return false;
    }
}

bool VideoWriter::Impl::Mux(AVPacket* encoded)
{
    av->av_packet_rescale_ts(encoded, AVRational{1, static_cast<int>(fps)}, stream->time_base);
    encoded->stream_index = stream->index;
    if (int code = av->av_interleaved_write_frame(container, encoded); code < 0)
        return Fail(AvError(av, code));
    return true;
}

// Waits for the lanes to encode what they were given and to drain.
void VideoWriter::Impl::StopLanes()
{
    {
        std::lock_guard guard(lock);
        ending = true;
    }
    changed.notify_all();
    for (Lane& lane : lanes)
        if (lane.thread.joinable())
            lane.thread.join();
}

bool VideoWriter::Impl::Close()
{
    if (container == nullptr)
        return false; // never opened, or Open failed and released what it had
    StopLanes();
    // The lanes have ended: what is left is this thread's alone.
    if (headerWritten && !failed && WriteHeld(true) && Write(nullptr)) {
        if (int code = av->av_write_trailer(container); code < 0)
            Fail(AvError(av, code));
    }
    if (container->pb != nullptr && container->pb->error < 0)
        Fail(AvError(av, container->pb->error));
    if (container->pb != nullptr && av->avio_closep(&container->pb) < 0)
        Fail("the file cannot be closed");
    Release();
    return !failed;
}

void VideoWriter::Impl::Release()
{
    if (container != nullptr)
        av->avio_closep(&container->pb);
    av->avformat_free_context(container);
    container = nullptr;
    stream = nullptr;
    for (Lane& lane : lanes) {
        av->avcodec_free_context(&lane.encoder);
        av->av_packet_free(&lane.packet);
    }
    lanes.clear();
    for (auto& [frame, packet] : held)
        av->av_packet_free(&packet);
    held.clear();
    av->av_bsf_free(&stripFilter);
    freeFrames.clear();
    for (AVFrame*& frame : frames)
        av->av_frame_free(&frame);
    frames.clear();
    av->av_packet_free(&filtered);
    headerWritten = false;
}
