// The profile files on Windows: the same contract as on other systems (reads
// within the size limit, the writers' lock, replacement at once), through
// Windows' own calls.
#include "platform/kernel/profile_file.h"

#include "platform/kernel/failures.h"
#include "platform/kernel/windows/windows_files.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr int lockWaitMilliseconds = 5000;

// The caller rules out a missing file first, since that kind is not refused here. error is set
// only along with a reason.
std::string RefusalOf(const WindowsFileStatus& status, int& error)
{
    if (status.kind == WindowsFileKind::Directory) {
        error = EISDIR;
        return std::strerror(EISDIR);
    }
    if (status.kind == WindowsFileKind::Other) {
        error = EINVAL;
        return "Is a device or a link, not a regular file";
    }
    if (status.size > profileSizeLimit) {
        error = EFBIG;
        return "Larger than 1 MiB, too large for a settings file";
    }
    return "";
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

// Without the folder the result is empty rather than a bare "\Nimbrel", which would be a path at
// the root of the current drive.
std::string DefaultProfileDirectory()
{
    std::string folder = WindowsApplicationDataFolder();
    return folder.empty() ? "" : folder + "\\Nimbrel";
}

std::string ProfileHomeFromEnvironment()
{
    return WindowsEnvironmentVariable("NIMBREL_HOME");
}

ProfileRead ReadProfileFile(const std::string& path, std::string& text, ProfileFailure& failure)
{
    WindowsFileStatus status;
    if (int error = WindowsStatusOf(path, status); error != 0) {
        FailWith(failure, error, path);
        return ProfileRead::Failed;
    }
    if (status.kind == WindowsFileKind::Missing)
        return ProfileRead::Missing;
    int error = 0;
    if (std::string refusal = RefusalOf(status, error); !refusal.empty()) {
        FailWith(failure, error, path, refusal);
        return ProfileRead::Failed;
    }
    error =
        ShouldFail(Failure::ProfileRead) ? EIO : WindowsReadWholeFile(path, profileSizeLimit, text);
    // The file went away between the look and the open, so it counts as missing like one that was
    // not there at first.
    if (error == ENOENT)
        return ProfileRead::Missing;
    // A file that grew past the limit after the look gets the same words as one that RefusalOf
    // turns down.
    if (error == EFBIG)
        FailWith(failure, error, path, "Larger than 1 MiB, too large for a settings file");
    else if (error != 0)
        FailWith(failure, error, path);
    return error == 0 ? ProfileRead::Read : ProfileRead::Failed;
}

bool MakeProfileDirectory(const std::string& directory, ProfileFailure& failure)
{
    // Each folder on the way is made where missing. A failure on the way (a
    // drive, a share, a folder not ours) counts only when the last folder is
    // not there in the end; a file on the way is the reason then.
    int lastError = 0;
    bool fileOnTheWay = false;
    // i marks the end of a prefix, at a separator or at the full length. For C:\Users\me the
    // prefix C: is skipped, as a drive is not made, and then C:\Users and C:\Users\me are tried. A
    // separator just before i means a doubled or trailing one, with no new name to make.
    for (std::size_t i = 1; i <= directory.size(); ++i) {
        if (i < directory.size() && !IsSeparator(directory[i]))
            continue;
        if (IsSeparator(directory[i - 1]) || directory[i - 1] == ':')
            continue;
        const std::string prefix = directory.substr(0, i);
        int error = WindowsMakeFolder(prefix);
        WindowsFileStatus status;
        // EEXIST is also given for a file, so the kind tells a folder that is already there from a
        // file in the way.
        if (error == EEXIST && WindowsStatusOf(prefix, status) == 0 &&
            status.kind != WindowsFileKind::Directory)
            fileOnTheWay = true;
        else if (error != 0 && error != EEXIST)
            lastError = error;
    }
    WindowsFileStatus status;
    if (int error = WindowsStatusOf(directory, status); error != 0)
        return FailWith(failure, error, directory);
    // A file in the way explains more than the errors of the folders below it, so it comes first;
    // ENOENT is used when no step left an error.
    if (status.kind == WindowsFileKind::Missing)
        return FailWith(failure,
                        fileOnTheWay     ? ENOTDIR
                        : lastError != 0 ? lastError
                                         : ENOENT,
                        directory);
    return status.kind == WindowsFileKind::Directory || FailWith(failure, ENOTDIR, directory);
}

int LockProfile(const std::string& directory, const char* file, ProfileFailure& failure)
{
    std::string lockPath = directory + "\\." + file + ".lock";
    int error = 0;
    int lock = WindowsTakeFileLock(lockPath, lockWaitMilliseconds, error);
    if (lock < 0 && error == EWOULDBLOCK)
        FailWith(failure, error, lockPath, "Locked by another program");
    else if (lock < 0)
        FailWith(failure, error, lockPath);
    // On success this is a slot number from WindowsTakeFileLock, not a descriptor, and it has to
    // go back through UnlockProfile.
    return lock;
}

void UnlockProfile(int lock)
{
    WindowsReleaseFileLock(lock);
}

bool ReplaceProfileFile(const std::string& path, const std::string& text, ProfileFailure& failure)
{
    int error = ShouldFail(Failure::ProfileWrite) ? ENOSPC : WindowsReplaceFile(path, text);
    return error == 0 || FailWith(failure, error, path);
}
