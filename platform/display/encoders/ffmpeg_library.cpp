/*
 * Binds the FFmpeg functions at run time and hands them out as one table of pointers. LoadFfmpeg
 * has FindAll open the three libraries and look up each name, while Open and Find put the first
 * failure into a shared error string. That string doubles as the success flag, so it must be empty
 * when FindAll starts.
 */
#include "platform/display/encoders/ffmpeg_library.h"

#include <dlfcn.h>

namespace {

struct FfmpegLoaderRecord {
    FfmpegLibrary calls{};
    bool loaded = false;
};

FfmpegLoaderRecord FfmpegLoader;

// The file name carries the major version of the headers compiled against, because struct layouts
// and signatures may differ between major versions.
constexpr const char* avutilName = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* avcodecName = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* avformatName = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

void* Open(const char* name, std::string& error)
{
    // RTLD_NOW resolves the library's symbols here, so an unresolved function fails the load
    // instead of a later call; RTLD_LOCAL keeps its names out of the global scope.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && error.empty())
        error = std::string("cannot load FFmpeg's ") + name + " (" + dlerror() + ")";
    return library;
}

// Function is deduced from the table's field, which gives dlsym's untyped pointer the type
// declared in the header.
template <typename Function>
void Find(void* library, const char* name, Function& function, std::string& error)
{
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    if (function == nullptr && error.empty())
        error = std::string("FFmpeg's libraries lack ") + name;
}

bool FindAll(FfmpegLibrary& f, std::string& error)
{
    // The handles are not closed, since the pointers found through them are valid only while the
    // libraries stay loaded.
    void* util = Open(avutilName, error);
    void* codec = Open(avcodecName, error);
    void* format = Open(avformatName, error);
    if (!error.empty())
        return false;
    // A missing name does not stop the lookups; the error keeps the first one, and the table
    // counts as usable only if it is still empty at the end.
    Find(codec, "av_bsf_alloc", f.av_bsf_alloc, error);
    Find(codec, "av_bsf_free", f.av_bsf_free, error);
    Find(codec, "av_bsf_get_by_name", f.av_bsf_get_by_name, error);
    Find(codec, "av_bsf_init", f.av_bsf_init, error);
    Find(codec, "av_bsf_receive_packet", f.av_bsf_receive_packet, error);
    Find(codec, "av_bsf_send_packet", f.av_bsf_send_packet, error);
    Find(util, "av_dict_count", f.av_dict_count, error);
    Find(util, "av_dict_free", f.av_dict_free, error);
    Find(util, "av_dict_parse_string", f.av_dict_parse_string, error);
    Find(util, "av_frame_alloc", f.av_frame_alloc, error);
    Find(util, "av_frame_free", f.av_frame_free, error);
    Find(util, "av_frame_get_buffer", f.av_frame_get_buffer, error);
    Find(util, "av_frame_make_writable", f.av_frame_make_writable, error);
    Find(format, "av_interleaved_write_frame", f.av_interleaved_write_frame, error);
    Find(util, "av_log_set_level", f.av_log_set_level, error);
    Find(util, "av_opt_set", f.av_opt_set, error);
    Find(util, "av_opt_set_dict2", f.av_opt_set_dict2, error);
    Find(codec, "av_packet_alloc", f.av_packet_alloc, error);
    Find(codec, "av_packet_free", f.av_packet_free, error);
    Find(codec, "av_packet_move_ref", f.av_packet_move_ref, error);
    Find(codec, "av_packet_rescale_ts", f.av_packet_rescale_ts, error);
    Find(util, "av_strerror", f.av_strerror, error);
    Find(format, "av_write_trailer", f.av_write_trailer, error);
    Find(codec, "avcodec_alloc_context3", f.avcodec_alloc_context3, error);
    Find(codec, "avcodec_find_encoder_by_name", f.avcodec_find_encoder_by_name, error);
    Find(codec, "avcodec_free_context", f.avcodec_free_context, error);
    Find(codec, "avcodec_open2", f.avcodec_open2, error);
    Find(codec, "avcodec_parameters_copy", f.avcodec_parameters_copy, error);
    Find(codec, "avcodec_parameters_from_context", f.avcodec_parameters_from_context, error);
    Find(codec, "avcodec_receive_packet", f.avcodec_receive_packet, error);
    Find(codec, "avcodec_send_frame", f.avcodec_send_frame, error);
    Find(format, "avformat_alloc_output_context2", f.avformat_alloc_output_context2, error);
    Find(format, "avformat_free_context", f.avformat_free_context, error);
    Find(format, "avformat_new_stream", f.avformat_new_stream, error);
    Find(format, "avformat_write_header", f.avformat_write_header, error);
    Find(format, "avio_closep", f.avio_closep, error);
    Find(format, "avio_open", f.avio_open, error);
    return error.empty();
}

} // namespace

const FfmpegLibrary* LoadFfmpeg(std::string& error)
{
    if (!FfmpegLoader.loaded) {
        // Text left over from the caller would make FindAll report failure. Once the libraries are
        // loaded, error is not touched, so callers must test the returned pointer.
        error.clear();
        // After a failure loaded stays false: the partly filled table is not handed out, and the
        // next call tries again.
        FfmpegLoader.loaded = FindAll(FfmpegLoader.calls, error);
        if (!FfmpegLoader.loaded)
            return nullptr;
    }
    return &FfmpegLoader.calls;
}
