#include "platform/display/video_writer.h"

#include "platform/display/ffmpeg_library.h"
#include "platform/display/yuv420.h"

#include <algorithm>
#include <system_error>

namespace {

// The bytes depend on how the encoder splits its work, so it always gets the
// same number of threads, whatever the machine has.
constexpr int encoderThreads = 4;

// What each format is made of. The settings put speed first (x264's superfast
// preset, libvpx's realtime deadline at its fastest), since a recording should
// take no longer to encode than the GIF; their quality still leaves the video
// a tenth of the GIF's size at over 30 dB. Whatever would make the bytes vary
// from run to run is pinned.
struct FormatChoice {
    const char* container;
    const char* encoder;
    const char* encoderOptions;
    const char* containerOptions;
    const char* strippedUnits; // NAL unit types dropped from the stream, or null
};

constexpr FormatChoice formatChoices[] = {
    // The moov atom goes to the front, so that a browser plays the file as it
    // loads. x264 writes its version and settings into the stream as an SEI
    // message (NAL unit type 6); that goes.
    {"mp4", "libx264", "preset=superfast:crf=28", "movflags=+faststart", "6"},
    // Quality-driven VP9 (no bit rate), rows of tiles in parallel, no lag so
    // that frames leave the encoder as they come. libvpx's fastest realtime
    // speed, 9, is set through `speed`: FFmpeg's `cpu-used` stops at 8.
    {"webm", "libvpx-vp9", "deadline=realtime:speed=9:crf=44:b=0:row-mt=1:tile-columns=4:lag-in-frames=0",
     "", nullptr},
};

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
    bool applied = av->av_dict_parse_string(&dictionary, options, "=", ":", 0) >= 0
                   && av->av_opt_set_dict2(target, &dictionary, AV_OPT_SEARCH_CHILDREN) >= 0
                   && av->av_dict_count(dictionary) == 0;
    av->av_dict_free(&dictionary);
    return applied;
}

} // namespace

VideoWriter::~VideoWriter()
{
    Close();
}

bool VideoWriter::Fail(const std::string& reason)
{
    std::lock_guard guard(lock);
    if (!failed)
        error = reason;
    failed = true;
    return false;
}

bool VideoWriter::HasFailed()
{
    std::lock_guard guard(lock);
    return failed;
}

bool VideoWriter::Open(const char* path, VideoFormat format, std::int16_t frameWidth,
                       std::int16_t frameHeight, std::uint32_t fps)
{
    if (container != nullptr)
        return false;
    failed = false;
    error.clear();
    if (path == nullptr || frameWidth <= 0 || frameHeight <= 0 || fps == 0 || fps > 1000)
        return Fail("no file, an empty size or no frame rate");
    width = frameWidth;
    height = frameHeight;
    nextTimestamp = 0;
    av = LoadFfmpeg(error);
    if (av == nullptr)
        return Fail(error);
    av->av_log_set_level(AV_LOG_ERROR); // the libraries' chatter stays out of the program's output
    const FormatChoice& choice = formatChoices[static_cast<int>(format)];
    std::string url = std::string("file:") + path; // a colon in the name names no protocol
    if (av->avformat_alloc_output_context2(&container, nullptr, choice.container, url.c_str()) < 0)
        return Fail(std::string("this FFmpeg cannot write ") + choice.container);
    if (OpenEncoder(format, fps) && OpenStripFilter(format) && OpenFile(url.c_str(), format)
        && AllocateFrames() && StartEncoding())
        return true;
    Release();
    return false;
}

bool VideoWriter::OpenEncoder(VideoFormat format, std::uint32_t fps)
{
    const FormatChoice& choice = formatChoices[static_cast<int>(format)];
    const AVCodec* codec = av->avcodec_find_encoder_by_name(choice.encoder);
    if (codec == nullptr)
        return Fail(std::string("this FFmpeg has no ") + choice.encoder + " encoder");
    encoder = av->avcodec_alloc_context3(codec);
    if (encoder == nullptr)
        return Fail("out of memory");
    encoder->width = EvenSide(width);
    encoder->height = EvenSide(height);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, static_cast<int>(fps)};
    encoder->framerate = AVRational{static_cast<int>(fps), 1};
    // ConvertToYuv420 makes limited-range BT.601; the stream says so.
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->thread_count = encoderThreads;
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!ApplyOptions(av, encoder, choice.encoderOptions))
        return Fail(std::string("the ") + choice.encoder + " encoder refuses its settings");
    if (int code = av->avcodec_open2(encoder, codec, nullptr); code < 0)
        return Fail(std::string("cannot start the ") + choice.encoder + " encoder: " + AvError(av, code));
    stream = av->avformat_new_stream(container, nullptr);
    if (stream == nullptr || av->avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return Fail("out of memory");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    return true;
}

bool VideoWriter::OpenStripFilter(VideoFormat format)
{
    const char* units = formatChoices[static_cast<int>(format)].strippedUnits;
    if (units == nullptr)
        return true;
    const AVBitStreamFilter* kind = av->av_bsf_get_by_name("filter_units");
    if (kind == nullptr || av->av_bsf_alloc(kind, &stripFilter) < 0
        || av->av_opt_set(stripFilter->priv_data, "remove_types", units, 0) < 0
        || av->avcodec_parameters_copy(stripFilter->par_in, stream->codecpar) < 0)
        return Fail("this FFmpeg cannot filter the stream's units");
    stripFilter->time_base_in = encoder->time_base;
    if (av->av_bsf_init(stripFilter) < 0 || av->avcodec_parameters_copy(stream->codecpar, stripFilter->par_out) < 0)
        return Fail("this FFmpeg cannot filter the stream's units");
    return true;
}

bool VideoWriter::OpenFile(const char* url, VideoFormat format)
{
    const FormatChoice& choice = formatChoices[static_cast<int>(format)];
    // No version, creation time or random identifier goes into the file.
    container->flags |= AVFMT_FLAG_BITEXACT;
    if (int code = av->avio_open(&container->pb, url, AVIO_FLAG_WRITE); code < 0)
        return Fail(AvError(av, code));
    AVDictionary* options = nullptr;
    av->av_dict_parse_string(&options, choice.containerOptions, "=", ":", 0);
    int code = av->avformat_write_header(container, &options);
    bool unknownOption = av->av_dict_count(options) != 0;
    av->av_dict_free(&options);
    if (code < 0)
        return Fail(AvError(av, code));
    headerWritten = true;
    if (unknownOption)
        return Fail(std::string("the ") + choice.container + " writer refuses its settings");
    return true;
}

bool VideoWriter::AllocateFrames()
{
    packet = av->av_packet_alloc();
    filtered = av->av_packet_alloc();
    if (packet == nullptr || filtered == nullptr)
        return Fail("out of memory");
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
    return true;
}

// Encoding takes most of a video's time, so it runs beside the caller, which
// meanwhile makes and converts the next frame. The encoder gets the same
// frames in the same order as it would on the caller's thread: the same bytes.
bool VideoWriter::StartEncoding()
{
    ending = false;
    try {
        encoding = std::thread(&VideoWriter::EncodeQueuedFrames, this);
    } catch (const std::system_error& e) {
        return Fail(std::string("cannot start the encoding thread: ") + e.what());
    }
    return true;
}

bool VideoWriter::AddFrame(const Surface& surface, const SystemPalette& palette)
{
    if (container == nullptr || surface.width != width || surface.height != height)
        return false;
    AVFrame* frame = TakeFreeFrame();
    if (frame == nullptr)
        return false;
    // Should the encoder still hold the frame's pictures, the frame gets new ones.
    if (av->av_frame_make_writable(frame) < 0) {
        PutFrame(freeFrames, frame);
        return Fail("out of memory");
    }
    ConvertToYuv420(surface, palette,
                    {{frame->data[0], frame->data[1], frame->data[2]},
                     {frame->linesize[0], frame->linesize[1], frame->linesize[2]}});
    frame->pts = nextTimestamp++;
    PutFrame(queuedFrames, frame);
    return true;
}

// A frame to fill, once the encoder has handed one back; null after a failure.
AVFrame* VideoWriter::TakeFreeFrame()
{
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return !freeFrames.empty() || failed; });
    if (failed)
        return nullptr;
    AVFrame* frame = freeFrames.front();
    freeFrames.pop_front();
    return frame;
}

void VideoWriter::PutFrame(std::deque<AVFrame*>& list, AVFrame* frame)
{
    {
        std::lock_guard guard(lock);
        list.push_back(frame);
    }
    changed.notify_all();
}

// The encoding thread: encodes the queued frames in order until Close, then
// drains the encoder. After a failure the frames are handed back unencoded.
void VideoWriter::EncodeQueuedFrames()
{
    for (;;) {
        AVFrame* frame = nullptr;
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [this] { return !queuedFrames.empty() || ending; });
            if (queuedFrames.empty())
                break;
            frame = queuedFrames.front();
            queuedFrames.pop_front();
        }
        if (!HasFailed())
            Encode(frame);
        PutFrame(freeFrames, frame);
    }
    if (!HasFailed())
        Encode(nullptr);
}

// Waits for the queued frames and the encoder's last packets to be written.
void VideoWriter::StopEncoding()
{
    if (!encoding.joinable())
        return;
    {
        std::lock_guard guard(lock);
        ending = true;
    }
    changed.notify_all();
    encoding.join();
}

// Feeds the encoder a frame (null: the end) and writes what comes out.
bool VideoWriter::Encode(const AVFrame* input)
{
    if (int code = av->avcodec_send_frame(encoder, input); code < 0)
        return Fail("the encoder failed: " + AvError(av, code));
    for (;;) {
        int code = av->avcodec_receive_packet(encoder, packet);
        if (code == AVERROR(EAGAIN))
            return true;
        if (code == AVERROR_EOF)
            return input != nullptr || Write(nullptr);
        if (code < 0)
            return Fail("the encoder failed: " + AvError(av, code));
        if (!Write(packet))
            return false;
    }
}

// Passes a packet (null: the end) through the strip filter into the file.
bool VideoWriter::Write(AVPacket* encoded)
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

bool VideoWriter::Mux(AVPacket* encoded)
{
    av->av_packet_rescale_ts(encoded, encoder->time_base, stream->time_base);
    encoded->stream_index = stream->index;
    if (int code = av->av_interleaved_write_frame(container, encoded); code < 0)
        return Fail(AvError(av, code));
    return true;
}

bool VideoWriter::Close()
{
    if (container == nullptr)
        return false; // never opened, or Open failed and released what it had
    StopEncoding();
    if (headerWritten && !failed) {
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

void VideoWriter::Release()
{
    if (container != nullptr)
        av->avio_closep(&container->pb);
    av->avformat_free_context(container);
    container = nullptr;
    stream = nullptr;
    av->avcodec_free_context(&encoder);
    av->av_bsf_free(&stripFilter);
    freeFrames.clear();
    queuedFrames.clear();
    for (AVFrame*& frame : frames)
        av->av_frame_free(&frame);
    av->av_packet_free(&packet);
    av->av_packet_free(&filtered);
    headerWritten = false;
}
