// The Windows file calls under the profile files, in plain types, so that
// the file that calls Windows includes nothing of the layer (whose names are
// Windows' own). Paths are UTF-8; each failure is given as the errno value
// that means the same, so that its message reads as on other systems.
#pragma once

#include <string>

enum class WindowsFileKind { Missing, File, Directory, Other };

struct WindowsFileStatus {
    WindowsFileKind kind = WindowsFileKind::Missing;
    long long size = 0;
};

// 0, or the error of the look-up; a path that does not exist is Missing, not an error.
int WindowsStatusOf(const std::string& path, WindowsFileStatus& status);

// Reads a regular file of at most `limit` bytes whole: 0, ENOENT, EISDIR,
// EINVAL (no regular file), EFBIG (larger than `limit`) or the read's error.
int WindowsReadWholeFile(const std::string& path, long limit, std::string& text);

// 0 when the folder was made, EEXIST when something is there, else the error.
int WindowsMakeFolder(const std::string& path);

// Takes the exclusive lock of the lock file `path`, waiting up to
// `waitMilliseconds`: the lock's number, or -1 with `error` set
// (EWOULDBLOCK while another holds it).
int WindowsTakeFileLock(const std::string& path, int waitMilliseconds, int& error);
void WindowsReleaseFileLock(int lock);

// Writes `text` to a new file beside `path` and moves it over `path` in one
// step, flushed to the disk first: 0, or the error of the step that failed.
// Called under the writers' lock, it first removes the new files that writers
// which died left beside `path`, when they are a minute old.
int WindowsReplaceFile(const std::string& path, const std::string& text);

// The user's roaming application data folder (%APPDATA%); empty when unset.
std::string WindowsApplicationDataFolder();

// The environment variable `name` (ASCII), read in UTF-16; empty when unset.
std::string WindowsEnvironmentVariable(const char* name);
