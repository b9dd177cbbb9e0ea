/*
 * Keeps a second saver from starting by means of an flock on a file in the Windows directory.
 * TakeInstanceLock makes the directory, opens the file and tries the lock without waiting.
 * Failures other than a lock held elsewhere print a warning and give Unavailable.
 */
#include "app/instance_lock.h"

#include "platform/kernel/profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* lockFileName = "nimbrel.lock";

// Makes the directory and its missing parents, the last one private.
bool MakeDirectory(const std::string& directory)
{
    // Starting at 1 skips the leading slash: "/a/b/c" makes "/a" and "/a/b" here and "/a/b/c"
    // below. A directory already there keeps its mode.
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
         slash = directory.find('/', slash + 1)) {
        std::string parent = directory.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

void Warn(const std::string& what)
{
    std::fprintf(stderr, "nimbrel: %s: %s; running without the single-instance check\n",
                 what.c_str(), std::strerror(errno));
}

} // namespace

std::string InstanceLockPath()
{
    return WindowsDirectory() + "/" + lockFileName;
}

InstanceLock TakeInstanceLock()
{
    std::string directory = WindowsDirectory();
    if (directory.empty()) {
        // Warn prints the text of errno, and no system call has set it here.
        errno = ENOENT;
        Warn("no directory for the lock file");
        return InstanceLock::Unavailable;
    }
    if (!MakeDirectory(directory)) {
        Warn("cannot make " + directory);
        return InstanceLock::Unavailable;
    }
    std::string path = InstanceLockPath();
    // Kept open, and so locked, until the process ends.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Warn("cannot open " + path);
        return InstanceLock::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::Taken;
    // Saved because close may overwrite errno, which Warn needs.
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
        return InstanceLock::HeldElsewhere;
    errno = error;
    Warn("cannot lock " + path);
    return InstanceLock::Unavailable;
}
