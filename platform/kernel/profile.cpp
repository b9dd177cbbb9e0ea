/*
 * Looks up and edits values in settings files kept in one directory. A read turns the bare file
 * name into a path, loads the whole text and searches it; a write edits the whole text in memory
 * and replaces the file under a lock. Both clear the shared Profile.lastFailure as they start, and
 * the helpers fill it in when a step fails, so it describes the latest call.
 */
#include "platform/kernel/profile.h"

#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

struct ProfileRecord {
    // The failure of the last profile call; cleared by a call that succeeds.
    ProfileFailure lastFailure;
};

ProfileRecord Profile;

// Only bare names are placed; a name that could reach another directory is refused.
bool IsBareFileName(const char* file)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    return file && *file && !std::strpbrk(file, "/\\:") && !std::strstr(file, "..");
}

// The two failures differ in their code, EINVAL for the name and ENOENT for the folder;
// ReadProfile relies on that to tell them apart.
bool PathOf(const char* file, std::string& path)
{
    if (!IsBareFileName(file))
        return FailWith(Profile.lastFailure, EINVAL, file ? file : "", "Not a bare file name");
    path = ProfilePath(file);
    if (path.empty())
        return FailWith(Profile.lastFailure, ENOENT, "",
                        "No folder for settings: NIMBREL_HOME, XDG_CONFIG_HOME and HOME are unset");
    return true;
}

ProfileRead ReadProfile(const char* file, std::string& text)
{
    Profile.lastFailure = {};
    std::string path;
    if (!PathOf(file, path)) {
        // Having no folder is harmless to a reader, who gets the default value, while WriteEntries
        // reports the same case as a failure.
        if (Profile.lastFailure.error != ENOENT)
            return ProfileRead::Failed;
        Profile.lastFailure = {}; // no folder for the file: no file
        return ProfileRead::Missing;
    }
    return ReadProfileFile(path, text, Profile.lastFailure);
}

// The file is read before the section and key are checked for null, so lastFailure is brought up
// to date even then.
std::optional<std::string> ReadProfileValue(const char* section, const char* key, const char* file)
{
    std::string text;
    if (ReadProfile(file, text) != ProfileRead::Read || !section || !key)
        return std::nullopt;
    return FindProfileValue(text, section, key);
}

bool EntriesAreWritable(const char* section, const ProfileEntry* entries, std::int16_t count)
{
    // The section is checked on its own first, so that it is also checked when count is 0.
    if (entries == nullptr || count < 0 || !IsWritableProfileEntry(section, nullptr, nullptr))
        return false;
    return std::all_of(entries, entries + count, [section](const ProfileEntry& entry) {
        return IsWritableProfileEntry(section, entry.key, entry.value);
    });
}

std::string EditedText(std::string text, const char* section, const ProfileEntry* entries,
                       std::int16_t count)
{
    // Each edit works on the result of the one before, so entries apply in array order.
    for (const ProfileEntry* entry = entries; entry != entries + count; ++entry)
        text = EditProfileText(text, section, entry->key, entry->value);
    return text;
}

// Call with the profile lock held: the text read here must still be the file's content when it is
// replaced. Edits that change nothing succeed without writing.
bool RewriteProfile(const std::string& path, const char* section, const ProfileEntry* entries,
                    std::int16_t count)
{
    std::string text;
    if (ReadProfileFile(path, text, Profile.lastFailure) == ProfileRead::Failed)
        return false; // never replace a file we could not read
    std::string updated = EditedText(text, section, entries, count);
    return updated == text || ReplaceProfileFile(path, updated, Profile.lastFailure);
}

bool WriteEntries(const char* section, const ProfileEntry* entries, std::int16_t count,
                  const char* file)
{
    Profile.lastFailure = {};
    std::string path;
    if (!PathOf(file, path))
        return false;
    // Checked before the directory is made or the lock taken, so a refused call leaves the disk as
    // it was. One bad entry refuses the whole batch.
    if (!EntriesAreWritable(section, entries, count))
        return FailWith(Profile.lastFailure, EINVAL, path,
                        "The text cannot be kept in a settings file (a line break, or blanks "
                        "at its start or end)");
    std::string directory = WindowsDirectory();
    if (!MakeProfileDirectory(directory, Profile.lastFailure))
        return false;
    int lock = LockProfile(directory, file, Profile.lastFailure);
    if (lock < 0)
        return false;
    // No early return may come between locking and unlocking; the result is held until the lock is
    // released.
    bool written = RewriteProfile(path, section, entries, count);
    UnlockProfile(lock);
    return written;
}

} // namespace

// Returns false in every case, so that a bool function can record the failure and return in one
// statement. An empty reason is replaced by the system's text for the error code.
bool FailWith(ProfileFailure& failure, int error, const std::string& path,
              const std::string& reason)
{
    failure.error = error;
    failure.path = path;
    failure.reason = reason.empty() ? std::strerror(error) : reason;
    return false;
}

std::string WindowsDirectory()
{
    std::string home = ProfileHomeFromEnvironment();
    return home.empty() ? DefaultProfileDirectory() : home;
}

// An empty result means either a refused name or no directory; PathOf checks the name first to
// know which.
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
    // A negative default wraps round to a large UINT.
    return value ? ProfileValueNumber(*value) : static_cast<UINT>(defaultValue);
}

std::int16_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                     char* out, std::int16_t size, const char* file)
{
    if (!out || size <= 0)
        return 0;
    auto value = ReadProfileValue(section, key, file);
    // A value that was found wins over the default even when it is empty; a null default counts as
    // empty text.
    std::string text = value ? *value : defaultValue ? defaultValue : "";
    // One place is kept for the terminator, which copy does not write: with size 5, "abcdefg"
    // gives "abcd" and returns 4.
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(out, count);
    out[count] = 0;
    return static_cast<std::int16_t>(count);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    const ProfileEntry entry{key, value};
    return WriteEntries(section, &entry, 1, file) ? TRUE : FALSE;
}

BOOL WritePrivateProfileEntries(const char* section, const ProfileEntry* entries,
                                std::int16_t count, const char* file)
{
    return WriteEntries(section, entries, count, file) ? TRUE : FALSE;
}

BOOL CheckPrivateProfile(const char* file)
{
    std::string text;
    // A missing file passes the check; only a refused name or a failed read gives FALSE.
    return ReadProfile(file, text) == ProfileRead::Failed ? FALSE : TRUE;
}

const ProfileFailure& LastProfileFailure()
{
    // This refers to the live record, which the next profile call may overwrite; copy it to keep
    // it.
    return Profile.lastFailure;
}
