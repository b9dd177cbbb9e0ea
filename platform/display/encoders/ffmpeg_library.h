// FFmpeg's libraries, loaded when the first video is written rather than at
// every start of the program: with the hundred-odd libraries they bring they
// would cost every saver start some 50 ms and 17 MB.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <string>

// The calls the video writer makes, with the types of the headers above; the
// libraries loaded are the ones of those headers' major versions.
struct FfmpegLibrary {
    decltype(&::av_bsf_alloc) av_bsf_alloc;
    decltype(&::av_bsf_free) av_bsf_free;
    decltype(&::av_bsf_get_by_name) av_bsf_get_by_name;
    decltype(&::av_bsf_init) av_bsf_init;
    decltype(&::av_bsf_receive_packet) av_bsf_receive_packet;
    decltype(&::av_bsf_send_packet) av_bsf_send_packet;
    decltype(&::av_dict_count) av_dict_count;
    decltype(&::av_dict_free) av_dict_free;
    decltype(&::av_dict_parse_string) av_dict_parse_string;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer;
    decltype(&::av_frame_make_writable) av_frame_make_writable;
    decltype(&::av_interleaved_write_frame) av_interleaved_write_frame;
    decltype(&::av_log_set_level) av_log_set_level;
    decltype(&::av_opt_set) av_opt_set;
    decltype(&::av_opt_set_dict2) av_opt_set_dict2;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_move_ref) av_packet_move_ref;
    decltype(&::av_packet_rescale_ts) av_packet_rescale_ts;
    decltype(&::av_strerror) av_strerror;
    decltype(&::av_write_trailer) av_write_trailer;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_find_encoder_by_name) avcodec_find_encoder_by_name;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_parameters_copy) avcodec_parameters_copy;
    decltype(&::avcodec_parameters_from_context) avcodec_parameters_from_context;
    decltype(&::avcodec_receive_packet) avcodec_receive_packet;
    decltype(&::avcodec_send_frame) avcodec_send_frame;
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2;
    decltype(&::avformat_free_context) avformat_free_context;
    decltype(&::avformat_new_stream) avformat_new_stream;
    decltype(&::avformat_write_header) avformat_write_header;
    decltype(&::avio_closep) avio_closep;
    decltype(&::avio_open) avio_open;
};

// The libraries, loaded on the first call and kept for the life of the
// process; null, with the reason in `error`, when they cannot be had.
const FfmpegLibrary* LoadFfmpeg(std::string& error);
