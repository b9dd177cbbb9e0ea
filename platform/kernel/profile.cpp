#include "platform/kernel/profile.h"

#include "platform/kernel/profile_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t directoryMode = 0700;
constexpr mode_t fileMode = 0600; // the file holds the password's stored form

enum class ReadResult { Read, Missing, Failed };

const char* NonEmptyEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string UserHome()
{
    if (const char* home = NonEmptyEnvironment("HOME"))
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Only bare names are placed; a name that could reach another directory is refused.
bool IsBareFileName(const char* file)
{
    return file && *file && !std::strchr(file, '/') && !std::strstr(file, "..");
}

ReadResult ReadWholeFile(const std::string& path, std::string& text)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    text.clear();
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) != 0) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return ReadResult::Read;
}

std::optional<std::string> ReadProfileValue(const char* section, const char* key,
                                            const char* file)
{
    std::string path = ProfilePath(file);
    std::string text;
    if (!section || !key || path.empty() || ReadWholeFile(path, text) != ReadResult::Read)
        return std::nullopt;
    return FindProfileValue(text, section, key);
}

// Makes the directory and any missing parents, each new one private.
bool MakeDirectory(const std::string& directory)
{
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), directoryMode) == 0)
            chmod(prefix.c_str(), directoryMode); // whatever the umask took away
        else if (errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status;
    return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Writers of one file take turns on a lock file beside it, held from their
// read to their rename so that no write is built on a stale copy.
int LockProfile(const std::string& directory, const char* file)
{
    std::string lockPath = directory + "/." + file + ".lock";
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, fileMode);
    if (fd < 0)
        return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

void SyncDirectory(const std::string& directory)
{
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A reader sees the old file or the new one, never a part of either.
bool ReplaceFile(const std::string& directory, const char* file, const std::string& path,
                 const std::string& text)
{
    std::string tempPath = directory + "/." + file + ".XXXXXX";
    int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, text) && fchmod(fd, fileMode) == 0 && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return false;
    }
    SyncDirectory(directory);
    return true;
}

bool RewriteProfile(const std::string& directory, const char* file, const char* section,
                    const char* key, const char* value)
{
    std::string path = ProfilePath(file);
    std::string text;
    if (ReadWholeFile(path, text) == ReadResult::Failed)
        return false; // never replace a file we could not read
    std::string updated = EditProfileText(text, section, key, value);
    return updated == text || ReplaceFile(directory, file, path, updated);
}

} // namespace

std::string WindowsDirectory()
{
    if (const char* home = NonEmptyEnvironment("NIMBREL_HOME"))
        return home;
    if (const char* config = NonEmptyEnvironment("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/nimbrel";
    std::string home = UserHome();
    return home.empty() ? "" : home + "/.config/nimbrel";
}

std::string ProfilePath(const char* file)
{
    if (!IsBareFileName(file))
        return "";
    std::string directory = WindowsDirectory();
    return directory.empty() ? "" : directory + "/" + file;
}

UINT GetPrivateProfileInt(const char* section, const char* key, std::int16_t defaultValue,
                          const char* file)
{
    auto value = ReadProfileValue(section, key, file);
    return value ? ProfileValueNumber(*value) : static_cast<UINT>(defaultValue);
}

std::int16_t GetPrivateProfileString(const char* section, const char* key,
                                     const char* defaultValue, char* out, std::int16_t size,
                                     const char* file)
{
    if (!out || size <= 0)
        return 0;
    auto value = ReadProfileValue(section, key, file);
    std::string text = value ? *value : defaultValue ? defaultValue : "";
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(out, count);
    out[count] = 0;
    return static_cast<std::int16_t>(count);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    if (!IsWritableProfileEntry(section, key, value) || ProfilePath(file).empty())
        return FALSE;
    std::string directory = WindowsDirectory();
    if (!MakeDirectory(directory))
        return FALSE;
    int lock = LockProfile(directory, file);
    if (lock < 0)
        return FALSE;
    bool written = RewriteProfile(directory, file, section, key, value);
    close(lock);
    return written ? TRUE : FALSE;
}
