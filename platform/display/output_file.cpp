/*
 * Opens binary output files and removes them if finishing fails.
 */
#include "platform/display/output_file.h"

std::FILE* OpenOutputFile(const char* path)
{
    return path ? std::fopen(path, "wb") : nullptr;
}

bool FinishOutputFile(std::FILE* file, const char* path, bool failed)
{
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    // fclose comes first so that an earlier failure cannot skip it.
    written = std::fclose(file) == 0 && written && !failed;
    if (!written)
        std::remove(path);
    return written;
}
