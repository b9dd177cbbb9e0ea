#include "app/record.h"

#include "app/record_options.h"
#include "host/saver_host.h"
#include "platform/api.h"
#include "platform/display/backend.h"
#include "platform/display/gif_writer.h"
#include "platform/display/headless.h"
#include "platform/display/png_writer.h"
#include "platform/user/window_manager.h"
#include "resources/resources.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int badUsageExitCode = 2;
constexpr std::uint32_t progressPeriodMs = 1000;

// An output is written into a temporary file beside it and renamed over it
// once complete, so a failed or interrupted run leaves the old file whole.
// Making the temporary file at the start proves the place is writable.
class OutputFile {
public:
    explicit OutputFile(std::string finalPath) : finalPath(std::move(finalPath)) {}
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile()
    {
        if (!temporaryPath.empty())
            unlink(temporaryPath.c_str());
    }

    bool Create(std::string& error)
    {
        std::string pattern = finalPath + ".XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) {
            error = "cannot write " + finalPath + ": " + std::strerror(errno);
            return false;
        }
        // mkstemp makes the file private; the output gets the usual mode.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        close(fd);
        temporaryPath = pattern;
        return true;
    }
    const char* TemporaryPath() const { return temporaryPath.c_str(); }
    bool Commit(std::string& error)
    {
        if (rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
            error = "cannot write " + finalPath + ": " + std::strerror(errno);
            return false;
        }
        temporaryPath.clear();
        return true;
    }
    const std::string& FinalPath() const { return finalPath; }

private:
    std::string finalPath;
    std::string temporaryPath;
};

struct Snapshot {
    std::uint32_t atMs;
    std::unique_ptr<OutputFile> file;
    bool written = false;
};

// Hundredths of a second from the start, rounded, so that frame delays add
// up to the recorded time without drift.
std::uint32_t Centiseconds(std::uint32_t ms)
{
    return (ms + 5) / 10;
}

// The timeline of a recording: frames, snapshots and progress at their
// virtual times, then the close of the saver window at the end.
class Recorder {
public:
    Recorder(const RecordOptions& options) : options(options) {}

    bool Prepare(std::string& error)
    {
        if (!options.gifPath.empty()) {
            gifFile = std::make_unique<OutputFile>(options.gifPath);
            if (!gifFile->Create(error))
                return false;
        }
        for (const SnapshotRequest& request : options.snapshots) {
            snapshots.push_back({request.atMs, std::make_unique<OutputFile>(request.path)});
            if (!snapshots.back().file->Create(error))
                return false;
        }
        std::stable_sort(snapshots.begin(), snapshots.end(),
                         [](const Snapshot& a, const Snapshot& b) { return a.atMs < b.atMs; });
        if (gifFile && !gif.Open(gifFile->TemporaryPath(), options.width, options.height)) {
            error = "cannot write " + gifFile->FinalPath();
            return false;
        }
        return true;
    }

    void Start() { ScheduleNext(0); }

    bool Finish(std::string& error)
    {
        if (!reachedEnd) {
            error = "the saver did not run to the end of the recording";
            return false;
        }
        if (gifFile && (!gif.Close() || !gifFile->Commit(error))) {
            if (error.empty())
                error = "cannot write " + gifFile->FinalPath();
            return false;
        }
        for (Snapshot& snapshot : snapshots) {
            if (!snapshot.written) {
                error = "cannot write " + snapshot.file->FinalPath();
                return false;
            }
            if (!snapshot.file->Commit(error))
                return false;
        }
        return true;
    }

private:
    bool WantsFrames() const { return gifFile != nullptr; }

    std::uint32_t FrameTime(std::uint32_t frame) const
    {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame) * 1000 / options.fps);
    }

    std::uint32_t NextEventTime() const
    {
        std::uint32_t next = std::min(options.durationMs, nextProgressMs);
        if (WantsFrames() && FrameTime(nextFrame) < options.durationMs)
            next = std::min(next, FrameTime(nextFrame));
        if (nextSnapshot < snapshots.size())
            next = std::min(next, snapshots[nextSnapshot].atMs);
        return next;
    }

    void ScheduleNext(std::uint32_t atMs)
    {
        ScheduleAt(options.startTick + atMs, [this, atMs] { OnTime(atMs); });
    }

    void OnTime(std::uint32_t nowMs)
    {
        Surface screen;
        bool composed = false;
        auto composeScreen = [&]() -> const Surface& {
            if (!composed)
                CompositeScreen(screen);
            composed = true;
            return screen;
        };
        for (; nextSnapshot < snapshots.size() && snapshots[nextSnapshot].atMs <= nowMs; ++nextSnapshot) {
            Snapshot& snapshot = snapshots[nextSnapshot];
            snapshot.written =
                WritePng(composeScreen(), TheSystemPalette(), snapshot.file->TemporaryPath());
        }
        if (WantsFrames() && FrameTime(nextFrame) <= nowMs && FrameTime(nextFrame) < options.durationMs) {
            AddFrame(composeScreen());
            ++nextFrame;
        }
        if (nowMs >= nextProgressMs) {
            ShowProgress(nowMs);
            nextProgressMs += progressPeriodMs;
        }
        if (nowMs >= options.durationMs) {
            End();
            return;
        }
        ScheduleNext(NextEventTime());
    }

    void AddFrame(const Surface& screen)
    {
        std::uint32_t shownUntil = std::min(FrameTime(nextFrame + 1), options.durationMs);
        std::uint32_t delay = Centiseconds(shownUntil) - Centiseconds(FrameTime(nextFrame));
        gif.AddFrame(screen, TheSystemPalette(), static_cast<WORD>(std::clamp<std::uint32_t>(delay, 1, 0xFFFF)));
    }

    void ShowProgress(std::uint32_t nowMs)
    {
        std::fprintf(stderr, "\rrecord: %u/%u ms", nowMs, options.durationMs);
        std::fflush(stderr);
        shownProgressMs = nowMs;
    }

    // The saver window closes the normal way and cleans up after itself.
    void End()
    {
        if (shownProgressMs != options.durationMs)
            ShowProgress(options.durationMs);
        std::fputc('\n', stderr);
        reachedEnd = true;
        PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0);
    }

    const RecordOptions& options;
    std::unique_ptr<OutputFile> gifFile;
    GifWriter gif;
    std::vector<Snapshot> snapshots;
    std::size_t nextSnapshot = 0;
    std::uint32_t nextFrame = 0;
    std::uint32_t nextProgressMs = 0;
    std::uint32_t shownProgressMs = 0;
    bool reachedEnd = false;
};

int Fail(const std::string& error)
{
    std::fprintf(stderr, "nimbrel record: %s\n", error.c_str());
    return badUsageExitCode;
}

void CloseOnSignal(int)
{
    RequestCloseFromSignal();
}

} // namespace

int RunRecord(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::fputs(recordUsage, stdout);
        return 0;
    }
    std::string error;
    std::optional<RecordOptions> options = ParseRecordOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "nimbrel record: %s\n%s", error.c_str(), recordUsage);
        return badUsageExitCode;
    }
    // A run without outputs still times the saver; say so, since it writes nothing.
    if (options->gifPath.empty() && options->snapshots.empty())
        std::fputs("nimbrel record: no --out or --snapshot given, so nothing is written\n", stderr);
    Recorder recorder(*options);
    if (!recorder.Prepare(error))
        return Fail(error);

    UseVirtualClock(options->startTick);
    SetDisplayBackend(MakeHeadlessDisplay(options->width, options->height));
    std::signal(SIGINT, CloseOnSignal);
    std::signal(SIGTERM, CloseOnSignal);
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    recorder.Start();
    NimbrelMain(instance, 0, "/s", SW_SHOWNORMAL);
    if (!recorder.Finish(error))
        return Fail(error);
    return 0;
}
