#include "platform/display/encoders/output_file.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int mostLinksFollowed = 40; // as many as the kernel follows
constexpr const char* temporaryInfix = ".nimbrel-";
constexpr std::size_t temporaryRandomLength = 6; // mkstemp's XXXXXX

std::string InodeKey(const struct stat& info)
{
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string DirectoryOf(const std::string& path)
{
    std::string directory = std::filesystem::path(path).parent_path().string();
    return directory.empty() ? "." : directory;
}

std::string NameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// The end of the chain of symlinks that starts at `path`: the file that exists
// there, or the name that a dangling link points at. `magic` tells of a link
// into /proc (/dev/stdout, /dev/fd/N): it names an open file, not a path.
bool FollowLinks(const std::string& path, std::string& target, bool& magic, std::string& reason)
{
    target = path;
    magic = false;
    for (int hop = 0; hop < mostLinksFollowed; ++hop) {
        if (target.rfind("/proc/", 0) == 0) {
            magic = true;
            return true;
        }
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return true;
            reason = std::strerror(errno);
            return false;
        }
        if (!S_ISLNK(info.st_mode))
            return true;
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            reason = length < 0 ? std::strerror(errno) : "its symlink changed while it was read";
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
    }
    reason = std::strerror(ELOOP);
    return false;
}

// Removes what killed runs left for this target. A run holds a lock on its
// temporary file while it lives, so a file whose lock can be had is stale.
void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix)
{
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
        return;
    int directoryFd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + temporaryRandomLength || name.rfind(prefix, 0) != 0)
            continue;
        int fd = openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(directoryFd, name.c_str(), 0);
        close(fd);
    }
    closedir(listing);
}

} // namespace

OutputFile::~OutputFile()
{
    if (!temporary.empty())
        unlink(temporary.c_str());
    if (lockFd >= 0)
        close(lockFd);
}

bool OutputFile::Resolve(const std::string& given, bool streamable, std::string& error)
{
    path = given;
    auto fail = [&](const std::string& reason) {
        error = "cannot write " + path + ": " + reason;
        return false;
    };
    std::string reason;
    bool magic = false;
    if (!FollowLinks(path, target, magic, reason))
        return fail(reason);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || magic)
            return fail(std::strerror(errno));
        // A new file: its directory and its name tell it apart.
        if (stat(DirectoryOf(target).c_str(), &info) != 0)
            return fail(std::strerror(errno));
        identity = InodeKey(info) + "/" + NameOf(target);
        return true;
    }
    identity = InodeKey(info);
    if (S_ISDIR(info.st_mode))
        return fail("it is a directory");
    if (S_ISREG(info.st_mode) && !magic)
        return true;
    if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode))
        return fail("it is not a regular file, a character device or a FIFO");
    if (!streamable)
        return fail("this format is finished by going back over the file, so it needs a regular "
                    "file named by its path");
    direct = true;
    return true;
}

bool OutputFile::Create(std::string& error)
{
    if (direct)
        return true;
    RemoveStaleTemporaries(DirectoryOf(target), NameOf(target) + temporaryInfix);
    mode_t mask = umask(0);
    umask(mask);
    for (;;) {
        std::string pattern = target + temporaryInfix + std::string(temporaryRandomLength, 'X');
        int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        // mkstemp makes the file private; the output gets the usual mode.
        fchmod(fd, 0666 & ~mask);
        // Another run may have swept the file away before it was locked.
        struct stat info {};
        bool swept = flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink == 0;
        if (!swept) {
            temporary = pattern;
            lockFd = fd;
            return true;
        }
        close(fd);
    }
}

const char* OutputFile::WritePath() const
{
    return direct ? path.c_str() : temporary.c_str();
}

bool OutputFile::Commit(std::string& error)
{
    if (direct)
        return true;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    temporary.clear();
    close(lockFd);
    lockFd = -1;
    return true;
}

std::FILE* OpenOutputFile(const char* path)
{
    return path ? std::fopen(path, "wb") : nullptr;
}

bool FinishOutputFile(std::FILE* file, bool failed)
{
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    return std::fclose(file) == 0 && written && !failed;
}
