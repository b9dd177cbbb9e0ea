// Output files of the display's encoders: written whole or not at all.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens `path` for writing, replacing it; null when it cannot be made.
std::FILE* OpenOutputFile(const char* path);
// Flushes and closes the file; when that fails or `failed` is set, removes it.
// True when the file is complete.
bool FinishOutputFile(std::FILE* file, const char* path, bool failed);
