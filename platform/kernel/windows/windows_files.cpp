/*
 * Wraps the Windows calls that the profile files need, taking UTF-8 paths and reporting errno
 * values. Paths go through Wide to the wide-character functions, and failures come back through
 * ErrnoOf, so callers can test for codes such as ENOENT or EWOULDBLOCK. WindowsReplaceFile clears
 * old temporaries, writes a new one beside the file and moves it over the old. WindowsFiles is the
 * shared state: the open lock handles by slot, which WindowsTakeFileLock hands out and
 * WindowsReleaseFileLock gives back, and the counter that keeps temporary names apart.
 */
#include "platform/kernel/windows/windows_files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int maxLocks = 8;
// A writer fills its new file within moments; one this old is a dead writer's.
constexpr unsigned long long staleTemporaryAge = 60ull * 10'000'000; // in 100 ns

// A null handle marks a free slot; a slot is filled only once its lock is held.
struct WindowsFilesRecord {
    HANDLE locks[maxLocks] = {};
    unsigned temporaryCount = 0;
};

WindowsFilesRecord WindowsFiles;

std::wstring Wide(const std::string& text)
{
    // MultiByteToWideChar takes a length of 0 as an error, so empty text is answered here. The
    // first call below counts the characters, the second fills them in.
    if (text.empty())
        return {};
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string Narrow(const wchar_t* wide)
{
    // With -1 the count includes the terminating zero: "abc" gives 4, and the text is cut back to
    // 3. A failure gives 0 and an empty string 1, so both come out empty.
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// Some codes steer the callers: ENOENT is taken as a missing file, so a missing drive counts as
// one too, and EWOULDBLOCK keeps the lock loop trying. What is not listed becomes EIO.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_LOCK_VIOLATION:
        return EWOULDBLOCK;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

// Has to come right after the call that failed, before another one such as CloseHandle can change
// the last error.
int LastErrno()
{
    return ErrnoOf(GetLastError());
}

// The folder test comes first, so a link to a folder counts as a folder, while a link to a file is
// Other.
WindowsFileKind KindOf(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return WindowsFileKind::Directory;
    if (attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT))
        return WindowsFileKind::Other;
    return WindowsFileKind::File;
}

// Reads to the end, but never more than one byte past the limit.
int ReadBounded(HANDLE file, long limit, std::string& text)
{
    text.clear();
    std::vector<char> buffer(65536);
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr))
            return LastErrno();
        if (count == 0)
            return 0;
        text.append(buffer.data(), count);
        if (text.size() > static_cast<std::size_t>(limit))
            return EFBIG; // it grew after its size was looked at
    }
}

int WriteAll(HANDLE file, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        DWORD count = 0;
        DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 20));
        if (!WriteFile(file, text.data() + written, wanted, &count, nullptr))
            return LastErrno();
        if (count == 0)
            return EIO;
        written += count;
    }
    // Flushed before the caller moves the file into place, so that the final name does not lead to
    // data still unwritten.
    return FlushFileBuffers(file) ? 0 : LastErrno();
}

struct FolderAndName {
    std::string folder; // with its separator at the end, or empty
    std::string name;
};

// The folder keeps its separator, so folder + name gives the path back, also for a bare name with
// an empty folder.
FolderAndName SplitPath(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// For C:\x\a.ini in process 1234 the first name is C:\x\.a.ini.1234.1: the process id keeps
// programs apart, the counter the files of one program.
std::string TemporaryPathBeside(const std::string& path)
{
    const FolderAndName parts = SplitPath(path);
    char unique[32];
    std::snprintf(unique, sizeof unique, ".%lu.%u", GetCurrentProcessId(),
                  ++WindowsFiles.temporaryCount);
    return parts.folder + "." + parts.name + unique;
}

bool IsDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ".<name>.<process>.<count>", as TemporaryPathBeside makes them.
bool IsTemporaryName(std::string_view entry, std::string_view name)
{
    // The 2 is for the dots around the name. With the name a.ini, .a.ini.1234.1 leaves "1234.1"
    // and matches; the lock file .a.ini.lock leaves "lock", which has no dot, and is kept.
    const std::size_t prefix = name.size() + 2;
    if (entry.size() <= prefix || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[prefix - 1] != '.')
        return false;
    std::string_view unique = entry.substr(prefix);
    std::size_t dot = unique.find('.');
    return dot != std::string_view::npos && IsDigits(unique.substr(0, dot)) &&
           IsDigits(unique.substr(dot + 1));
}

unsigned long long Ticks(const FILETIME& time)
{
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void RemoveStaleTemporaries(const std::string& path)
{
    const FolderAndName parts = SplitPath(path);
    WIN32_FIND_DATAW found{};
    // The wildcard also finds the lock file, so each name is checked again below. A writer still
    // at work holds its file open without sharing, so deleting that one would fail; failures are
    // ignored.
    HANDLE search = FindFirstFileW(Wide(parts.folder + "." + parts.name + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    do {
        // Only plain files: never a folder or a link that leads elsewhere.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                       FILE_ATTRIBUTE_DEVICE)) == 0 &&
            IsTemporaryName(Narrow(found.cFileName), parts.name) &&
            Ticks(found.ftLastWriteTime) + staleTemporaryAge < Ticks(now))
            DeleteFileW(Wide(parts.folder).append(found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

int WindowsStatusOf(const std::string& path, WindowsFileStatus& status)
{
    status = {};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        int error = LastErrno();
        // A missing file is an answer, not a failure: 0, with status left as it was reset above.
        return error == ENOENT ? 0 : error;
    }
    status.kind = KindOf(data.dwFileAttributes);
    status.size = (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
}

int WindowsReadWholeFile(const std::string& path, long limit, std::string& text)
{
    // Full sharing lets a writer replace the file while it is being read.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        int error = LastErrno();
        WindowsFileStatus status;
        // Opening a folder this way is refused as access denied, so the kind is looked up to give
        // the truer reason.
        if (error == EACCES && WindowsStatusOf(path, status) == 0 &&
            status.kind == WindowsFileKind::Directory)
            return EISDIR;
        return error;
    }
    // Looked at again once open, in case it was swapped for something else.
    BY_HANDLE_FILE_INFORMATION information{};
    int error = 0;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information))
        error = EINVAL;
    else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        error = EISDIR;
    else if ((static_cast<long long>(information.nFileSizeHigh) << 32 | information.nFileSizeLow) >
             limit)
        error = EFBIG;
    else
        error = ReadBounded(file, limit, text);
    CloseHandle(file);
    return error;
}

int WindowsMakeFolder(const std::string& path)
{
    return CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : LastErrno();
}

// Returns a slot for WindowsReleaseFileLock, or -1. error counts only with -1: after a wait that
// ended in success it still holds EWOULDBLOCK.
int WindowsTakeFileLock(const std::string& path, int waitMilliseconds, int& error)
{
    int slot = 0;
    while (slot < maxLocks && WindowsFiles.locks[slot] != nullptr)
        ++slot;
    if (slot == maxLocks) {
        error = EMFILE;
        return -1;
    }
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        return -1;
    }
    // Polled rather than waited for, so that a writer that keeps the lock
    // cannot hang this one.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        // Offset 0 and the greatest length cover the whole file, and an empty one can be locked as
        // well. The first try comes before the deadline is checked, so a wait of 0 still tries
        // once.
        OVERLAPPED whole{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole))
            break;
        error = LastErrno();
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            CloseHandle(file);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    WindowsFiles.locks[slot] = file;
    return slot;
}

void WindowsReleaseFileLock(int lock)
{
    // A -1 from a failed lock, or a slot already released, is passed over.
    if (lock < 0 || lock >= maxLocks || WindowsFiles.locks[lock] == nullptr)
        return;
    OVERLAPPED whole{};
    UnlockFileEx(WindowsFiles.locks[lock], 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(WindowsFiles.locks[lock]);
    WindowsFiles.locks[lock] = nullptr;
}

int WindowsReplaceFile(const std::string& path, const std::string& text)
{
    // A file its user marked read-only stays as it is, as Windows keeps it
    // (a move over it is refused there, though not on every file system).
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return EACCES;
    RemoveStaleTemporaries(path);
    const std::string temporary = TemporaryPathBeside(path);
    const std::wstring wideTemporary = Wide(temporary);
    HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastErrno();
    int error = WriteAll(file, text);
    // Closed before the move, which would fail while this handle, opened without sharing, is still
    // open.
    CloseHandle(file);
    if (error == 0 && !MoveFileExW(wideTemporary.c_str(), Wide(path).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = LastErrno();
    if (error != 0)
        DeleteFileW(wideTemporary.c_str());
    return error;
}

std::string WindowsApplicationDataFolder()
{
    wchar_t folder[MAX_PATH + 1];
    DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH + 1);
    // For a value too long the call returns the size it needs, which is more than MAX_PATH; that
    // and the 0 of an unset variable give an empty string.
    return length == 0 || length > MAX_PATH ? "" : Narrow(folder);
}

std::string WindowsEnvironmentVariable(const char* name)
{
    const std::wstring wideName = Wide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        // The length without the end, or the size needed with it when it did not fit.
        DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                               static_cast<DWORD>(value.size()));
        if (length == 0)
            return "";
        if (length < value.size())
            return Narrow(value.c_str());
        // A value of 300 characters first returns 301; the second call then fits and returns 300.
        // It is a loop because the value may grow between the calls.
        value.assign(length, L'\0');
    }
}
