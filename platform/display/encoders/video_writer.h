// A video written frame by frame: each frame a surface in the colours of the
// system palette of its moment, at a constant frame rate. MP4 holds H.264 and
// WebM holds VP9, both in 4:2:0 so that browsers and phones play them.
#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>
#include <memory>
#include <string>

enum class VideoFormat { Mp4, WebM };

class VideoWriter {
public:
    VideoWriter();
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
    const std::string& Error() const; // why Open or Close failed

private:
    // The encoders, the threads they run on and the file.
    class Impl;
    std::unique_ptr<Impl> impl;
};
