/*
 * Does the file work under the profile functions with POSIX calls: it finds the settings folder,
 * reads a file whole, takes the writers' lock and puts a new file in place by rename. A writer
 * needs MakeProfileDirectory before LockProfile, since the lock file is created inside that
 * directory, and holds the lock across its read and ReplaceProfileFile until UnlockProfile. The
 * low helpers hand back 0 or an errno value, which the functions above them record in a
 * ProfileFailure with the path it concerns.
 */
#include "platform/kernel/profile_file.h"

#include "platform/kernel/failures.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t directoryMode = 0700;
constexpr mode_t fileMode = 0600; // the file holds the password's stored form
constexpr int maxLinkHops = 40;
constexpr std::chrono::seconds lockWait{5};
constexpr std::time_t staleTemporaryAge = 60; // seconds

// Why a file that exists is no settings file; empty when it is one.
std::string RefusalOf(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(status.st_mode))
        return "Is a FIFO, not a regular file";
    if (S_ISSOCK(status.st_mode))
        return "Is a socket, not a regular file";
    if (!S_ISREG(status.st_mode))
        return "Is a device, not a regular file";
    if (status.st_size > profileSizeLimit)
        return "Larger than 1 MiB, too large for a settings file";
    return "";
}

// Takes a status that RefusalOf has refused: a regular file can then have failed on its size
// alone, hence EFBIG, while a FIFO, socket or device gives EINVAL.
int ErrorOfRefusal(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? EFBIG : EINVAL;
}

// FailWith returns false, so the || both records the refusal and gives the result; an accepted
// file leaves failure as it was.
bool IsSettingsFile(const struct stat& status, const std::string& path, ProfileFailure& failure)
{
    std::string refusal = RefusalOf(status);
    return refusal.empty() || FailWith(failure, ErrorOfRefusal(status), path, refusal);
}

// Reads to the end, but never more than one byte past the limit. 0, or the
// errno value of the failure.
int ReadBounded(int fd, std::string& text)
{
    if (ShouldFail(Failure::ProfileRead))
        return EIO;
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return 0;
        text.append(buffer, static_cast<std::size_t>(count));
        // A file of exactly 1048576 bytes still passes. One that keeps growing is stopped here, so
        // the loop ends even if its writer does not.
        if (text.size() > static_cast<std::size_t>(profileSizeLimit))
            return EFBIG; // it grew after its size was looked at
    }
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Where a write of `path` lands: the end of its chain of symbolic links.
bool ResolveLinks(std::string path, std::string& target, ProfileFailure& failure)
{
    // Follows one link per turn. If /h/a.ini links to ../d/b.ini, the next path is /h/../d/b.ini;
    // when lstat finds a plain file there, that path is the target. Links that form a loop use up
    // the hops and end in ELOOP.
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat status {};
        bool exists = lstat(path.c_str(), &status) == 0;
        if (!exists && errno != ENOENT)
            return FailWith(failure, errno, path);
        // A path with nothing there is a target too, so a write through a dangling link creates
        // the file it points to.
        if (!exists || !S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0)
            return FailWith(failure, errno, path);
        std::string next(link, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return FailWith(failure, ELOOP, path);
}

// For the prefix ".a.ini." the name ".a.ini.Xy12Zq" matches, while the lock file ".a.ini.lock" has
// four characters after the prefix and is left alone.
bool IsTemporaryName(std::string_view entry, std::string_view prefix)
{
    constexpr std::size_t uniqueLength = 6; // the XXXXXX of mkostemp
    if (entry.size() != prefix.size() + uniqueLength || !entry.starts_with(prefix))
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Temporaries of writers that died before their rename: ours by name and
// owner, and old enough that no live writer can still be filling one.
void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix)
{
    // Cleaning up is best effort: a folder that cannot be listed, or a file that cannot be
    // removed, does not stop the write.
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr)
        return;
    const std::time_t staleBefore = std::time(nullptr) - staleTemporaryAge;
    while (const dirent* entry = readdir(folder)) {
        struct stat status {};
        if (IsTemporaryName(entry->d_name, prefix) &&
            fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_mtime < staleBefore)
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

// 0, or the errno value of the step that failed.
int WriteAndSync(int fd, const std::string& text)
{
    if (ShouldFail(Failure::ProfileWrite))
        return ENOSPC;
    for (std::size_t written = 0; written < text.size();) {
        ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return EIO;
        written += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the caller renames the file, or a crash could leave the
    // final name on an empty or partial file. The && stops at the first failure, so errno comes
    // from that call.
    return fchmod(fd, fileMode) == 0 && fsync(fd) == 0 ? 0 : errno;
}

// Makes the rename itself last through a crash. By then the new file is in place, so a failure
// here is not reported.
void SyncDirectory(const std::string& directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

std::string DefaultProfileDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over and HOME is tried.
    if (config && config[0] == '/')
        return std::string(config) + "/nimbrel";
    std::string home;
    if (const char* value = std::getenv("HOME"); value && *value) {
        home = value;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home.empty() ? "" : home + "/.config/nimbrel";
}

std::string ProfileHomeFromEnvironment()
{
    const char* home = std::getenv("NIMBREL_HOME");
    return home ? home : "";
}

ProfileRead ReadProfileFile(const std::string& path, std::string& text, ProfileFailure& failure)
{
    // Looked at before it is opened, so that a FIFO or a device is never opened
    // at all; looked at again once open, in case it was swapped in between.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ProfileRead::Missing;
        FailWith(failure, errno, path);
        return ProfileRead::Failed;
    }
    if (!IsSettingsFile(status, path, failure))
        return ProfileRead::Failed;
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO took the file's place, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ProfileRead::Missing;
        FailWith(failure, errno, path);
        return ProfileRead::Failed;
    }
    bool read = fstat(fd, &status) == 0 && IsSettingsFile(status, path, failure);
    // After a failed read text may hold part of the file, so it counts only when the result is
    // Read.
    if (read) {
        int error = ReadBounded(fd, text);
        read = error == 0 || FailWith(failure, error, path);
    }
    close(fd);
    return read ? ProfileRead::Read : ProfileRead::Failed;
}

bool MakeProfileDirectory(const std::string& directory, ProfileFailure& failure)
{
    // For /home/me/.config the prefixes are /home, /home/me and, once find gives npos, the whole
    // path. A folder that exists keeps its mode; a new one gets 0700.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), directoryMode) == 0)
            chmod(prefix.c_str(), directoryMode); // whatever the umask took away
        else if (errno != EEXIST)
            return FailWith(failure, errno, prefix);
        if (slash == std::string::npos)
            break;
    }
    // mkdir gives EEXIST for a plain file as well, so the last step is checked to be a directory.
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0)
        return FailWith(failure, errno, directory);
    return S_ISDIR(status.st_mode) || FailWith(failure, ENOTDIR, directory);
}

int LockProfile(const std::string& directory, const char* file, ProfileFailure& failure)
{
    std::string lockPath = directory + "/." + file + ".lock";
    int fd = open(lockPath.c_str(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, fileMode);
    if (fd < 0) {
        FailWith(failure, errno, lockPath);
        return -1;
    }
    struct stat status {};
    bool locked = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!locked)
        FailWith(failure, EINVAL, lockPath, "Not a regular file");
    // Polled rather than waited for, so that a writer that keeps the lock
    // cannot hang this one, and a signal is not kept waiting either.
    auto deadline = std::chrono::steady_clock::now() + lockWait;
    // The first try comes before the clock is looked at; after that the lock is tried about every
    // 5 ms until 5 seconds have gone.
    while (locked && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            locked = FailWith(failure, error, lockPath);
        else if (std::chrono::steady_clock::now() >= deadline)
            locked = FailWith(failure, EWOULDBLOCK, lockPath, "Locked by another program");
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!locked) {
        close(fd);
        return -1;
    }
    return fd;
}

// Closing the descriptor releases the flock. The lock file stays: if it were removed, one writer
// could hold a lock on the removed file while another locks a new one of the same name.
void UnlockProfile(int lock)
{
    close(lock);
}

// The new text goes to a temporary file in the target's own folder, because rename swaps files in
// one step only within one file system. Failures carry the target's path, as the temporary name
// would mean nothing to a user.
bool ReplaceProfileFile(const std::string& path, const std::string& text, ProfileFailure& failure)
{
    std::string target;
    if (!ResolveLinks(path, target, failure))
        return false;
    const std::string directory = DirectoryOf(target);
    std::string prefix = ".";
    prefix += NameOf(target);
    prefix += '.';
    RemoveStaleTemporaries(directory, prefix);
    std::string tempPath = directory + "/" + prefix + "XXXXXX";
    int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return FailWith(failure, errno, target);
    int error = WriteAndSync(fd, text);
    // Some file systems report a failed write only at close. An earlier error is kept, since it is
    // the cause.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(tempPath.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(tempPath.c_str());
        return FailWith(failure, error, target);
    }
    SyncDirectory(directory);
    return true;
}
