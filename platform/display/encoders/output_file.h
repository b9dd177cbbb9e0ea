// Output files of the display's encoders. A regular file is written whole or
// not at all: into a temporary file beside it, renamed over it when complete.
// Nothing that is not a regular file is ever replaced.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // a temporary file that was not committed is removed

    // Finds where `path` leads. A symlink is followed to its target, which gets
    // the file. A character device, a FIFO or an open file named through /proc
    // (/dev/stdout) is written straight into when the output can be written as
    // a stream (`streamable`), else refused; any other file that is not a
    // regular one is refused. False with the reason in `error`.
    bool Resolve(const std::string& path, bool streamable, std::string& error);
    // Names the file that the output lands in, so that two outputs can be told
    // apart whatever their paths: the same key is the same file.
    const std::string& Identity() const { return identity; }
    const std::string& Path() const { return path; }

    // Makes the temporary file beside the target, first removing the ones that
    // killed runs left there for it. Proves the place can be written.
    bool Create(std::string& error);
    // Where the encoder writes: the temporary file, or the device itself.
    const char* WritePath() const;
    // Puts the finished file in place of the target.
    bool Commit(std::string& error);

private:
    std::string path;   // as given
    std::string target; // the file that is replaced: the end of the symlinks
    std::string identity;
    std::string temporary; // empty when written straight into
    bool direct = false;   // written straight into
    int lockFd = -1;       // held on the temporary file while this run owns it
};

// Opens `path` for writing, replacing it; null when it cannot be made.
std::FILE* OpenOutputFile(const char* path);
// Flushes and closes the file. True when it is complete and nothing `failed`.
bool FinishOutputFile(std::FILE* file, bool failed);
