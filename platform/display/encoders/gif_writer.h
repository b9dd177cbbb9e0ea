// An animated GIF that loops forever, written frame by frame: each frame a
// surface in the colours of the system palette of its moment.
#pragma once

#include "platform/gdi/surface.h"

#include <cstdio>
#include <vector>

struct GifFileType;
struct ColorMapObject;

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter(); // an unfinished file is ended as by Close

    // Starts `path` (replacing it) as a width x height GIF. False when the
    // file cannot be made or the size is empty.
    bool Open(const char* path, std::int16_t width, std::int16_t height);
    // Appends the surface, which must have the size given to Open, with its
    // own colour table of `palette`, shown for `delayCs` hundredths of a second.
    bool AddFrame(const Surface& surface, const SystemPalette& palette, WORD delayCs);
    // Ends the file. False when anything failed since Open; what was written
    // is left to the caller (see OutputFile).
    bool Close();

private:
    bool PutLoopExtension();
    bool PutFrameHeader(const SystemPalette& palette, WORD delayCs);

    GifFileType* gif = nullptr;
    std::FILE* file = nullptr;
    ColorMapObject* colours = nullptr;
    std::vector<BYTE> line; // giflib masks the line it is given in place
    std::int16_t width = 0;
    std::int16_t height = 0;
    bool failed = false;
};
