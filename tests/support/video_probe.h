// Reading videos back in tests with ffprobe and ffmpeg (from the ffmpeg
// package); tests skip when they are missing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

inline bool HaveVideoTools()
{
    return std::system("ffprobe -version >/dev/null 2>&1 && ffmpeg -version >/dev/null 2>&1") == 0;
}

inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// What ffprobe says of the first video stream and the container: codec_name,
// pix_fmt, width, height, nb_read_frames (every frame decoded and counted),
// r_frame_rate, format_name. Empty when it cannot be read.
inline std::map<std::string, std::string> ProbeVideo(const std::string& path)
{
    std::string text = CommandOutput(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,pix_fmt,width,height,nb_read_frames,r_frame_rate:format=format_name "
        "-of default=noprint_wrappers=1 " +
        ShellQuoted(path) + " 2>/dev/null");
    std::map<std::string, std::string> facts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (std::size_t equals = line.find('='); equals != std::string::npos)
            facts[line.substr(0, equals)] = line.substr(equals + 1);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return facts;
}

// The key frames of the first video stream, by frame number.
inline std::vector<int> KeyFramesOf(const std::string& path)
{
    std::string flags =
        CommandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=key_frame "
                      "-of default=noprint_wrappers=1:nokey=1 " +
                      ShellQuoted(path) + " 2>/dev/null");
    std::vector<int> keys;
    int frame = 0;
    for (char c : flags) {
        if (c == '1')
            keys.push_back(frame);
        if (c == '0' || c == '1')
            ++frame;
    }
    return keys;
}

// The frames of a video decoded to RGB, 3 bytes a pixel, one after another.
inline std::vector<unsigned char> DecodeToRgb(const std::string& path)
{
    std::string bytes = CommandOutput("ffmpeg -v error -i " + ShellQuoted(path) +
                                      " -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}
