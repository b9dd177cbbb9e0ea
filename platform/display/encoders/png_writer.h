// Snapshots of a surface as indexed PNG files, in the colours of the system
// palette of that moment.
#pragma once

#include "platform/gdi/surface.h"

#include <vector>

// The PNG bytes of the surface: 8-bit indexed, the 256 entries of `palette`
// as its colour table. False for an empty surface.
bool EncodePng(const Surface& surface, const SystemPalette& palette, std::vector<BYTE>& out);

// Writes that PNG to `path`, replacing the file there. False when the file
// cannot be written; what was written is left to the caller (see OutputFile).
bool WritePng(const Surface& surface, const SystemPalette& palette, const char* path);
