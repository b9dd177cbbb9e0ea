#include "app/record.h"

#include "app/exit_codes.h"
#include "app/program_entry.h"
#include "app/record_options.h"
#include "host/saver_host.h"
#include "platform/api.h"
#include "platform/display/encoders/gif_writer.h"
#include "platform/display/encoders/output_file.h"
#include "platform/display/encoders/png_writer.h"
#include "platform/display/encoders/video_writer.h"
#include "platform/user/display_driver.h"
#include "platform/user/scripted_input.h"
#include "platform/user/window_manager.h"
#include "resources/resources.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

constexpr std::uint32_t progressPeriodMs = 1000;
// Into a file or a pipe, progress is a line this often, not one a second of
// virtual time: a long recording would fill the log.
constexpr std::chrono::seconds loggedProgressPeriod{5};

volatile std::sig_atomic_t stoppedBySignal = 0;

// One requested PNG and its outcome. OnTime cannot return an error to anyone, so it leaves the
// result here for Finish to report.
struct Snapshot {
    std::uint32_t atMs;
    std::unique_ptr<OutputFile> file;
    bool written = false;
    int writeErrno = 0; // why it was not, when the system said
};

// "cannot write PATH", with the system's reason when there is one.
std::string CannotWrite(const std::string& path, int savedErrno)
{
    std::string text = "cannot write " + path;
    return savedErrno == 0 ? text : text + ": " + std::strerror(savedErrno);
}

// Hundredths of a second from the start, rounded, so that frame delays add
// up to the recorded time without drift.
std::uint32_t Centiseconds(std::uint32_t ms)
{
    // At 30 fps the frames start at 0, 33, 66 and 100 ms, which round to 0, 3, 7 and 10. The
    // delays are then 3, 4 and 3, and add up to exactly 10.
    return (ms + 5) / 10;
}

// The timeline of a recording: frames, snapshots and progress at their
// virtual times, then the close of the saver window at the end.
class Recorder {
public:
    Recorder(const RecordOptions& options) : options(options) {}

    // Finds and readies every output before anything runs: two outputs into
    // one file, or one that cannot be written, stop the run here.
    bool Prepare(std::string& error)
    {
        if (!options.outPath.empty()) {
            outFile = std::make_unique<OutputFile>();
            bool streamable = options.outFormat == AnimationFormat::Gif;
            if (!outFile->Resolve(options.outPath, streamable, error))
                return false;
        }
        for (const SnapshotRequest& request : options.snapshots) {
            snapshots.push_back({request.atMs, std::make_unique<OutputFile>()});
            if (!snapshots.back().file->Resolve(request.path, true, error))
                return false;
        }
        // All paths are resolved and compared before the first Create, so a clash is found before
        // any output is created.
        if (!EachOutputItsOwnFile(error))
            return false;
        if (outFile && !outFile->Create(error))
            return false;
        for (Snapshot& snapshot : snapshots) {
            if (!snapshot.file->Create(error))
                return false;
        }
        // OnTime walks the list with a single index and needs it in order of time. The stable sort
        // keeps snapshots of the same time in the order they were given.
        std::stable_sort(snapshots.begin(), snapshots.end(),
                         [](const Snapshot& a, const Snapshot& b) { return a.atMs < b.atMs; });
        return !outFile || OpenAnimation(error);
    }

    // The event at 0 ms brings both the first frame and the first progress line.
    void Start() { ScheduleNext(0); }

    bool Finish(std::string& error)
    {
        if (stopped) {
            error = CannotWrite(outFile->Path(), outWriteErrno);
            return false;
        }
        if (!reachedEnd) {
            error = "the saver did not run to the end of the recording";
            return false;
        }
        if (outFile && (!CloseAnimation(error) || !outFile->Commit(error)))
            return false;
        for (Snapshot& snapshot : snapshots) {
            if (!snapshot.written) {
                error = CannotWrite(snapshot.file->Path(), snapshot.writeErrno);
                return false;
            }
            if (!snapshot.file->Commit(error))
                return false;
        }
        return true;
    }

private:
    std::vector<const OutputFile*> Outputs() const
    {
        std::vector<const OutputFile*> outputs;
        if (outFile)
            outputs.push_back(outFile.get());
        for (const Snapshot& snapshot : snapshots)
            outputs.push_back(snapshot.file.get());
        return outputs;
    }

    bool EachOutputItsOwnFile(std::string& error) const
    {
        std::vector<const OutputFile*> outputs = Outputs();
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            // Looks only at earlier outputs, so each pair is compared once and the message names
            // the two in list order.
            for (std::size_t j = 0; j < i; ++j) {
                if (outputs[i]->Identity() == outputs[j]->Identity()) {
                    error = outputs[j]->Path() + " and " + outputs[i]->Path() +
                            " are one file, given for two outputs";
                    return false;
                }
            }
        }
        return true;
    }

    bool IsVideo() const { return options.outFormat != AnimationFormat::Gif; }

    bool OpenAnimation(std::string& error)
    {
        if (!IsVideo()) {
            errno = 0;
            if (gif.Open(outFile->WritePath(), options.width, options.height))
                return true;
            error = CannotWrite(outFile->Path(), errno);
            return false;
        }
        VideoFormat format =
            options.outFormat == AnimationFormat::Mp4 ? VideoFormat::Mp4 : VideoFormat::WebM;
        int quality = options.quality.value_or(DefaultVideoQuality(options.outFormat));
        if (video.Open(outFile->WritePath(), format, options.width, options.height, options.fps,
                       quality))
            return true;
        error = "cannot write " + outFile->Path() + ": " + video.Error();
        return false;
    }

    bool CloseAnimation(std::string& error)
    {
        errno = 0;
        if (IsVideo() ? video.Close() : gif.Close())
            return true;
        error = IsVideo() ? "cannot write " + outFile->Path() + ": " + video.Error()
                          : CannotWrite(outFile->Path(), errno);
        return false;
    }

    bool WantsFrames() const { return outFile != nullptr; }

    std::uint32_t FrameTime(std::uint32_t frame) const
    {
        // Reckoned from the frame number instead of by adding a rounded period: at 30 fps frame 3
        // falls at 100 ms, not at 3 * 33 = 99. The product needs 64 bits, since it outgrows 32
        // from frame 4294968 on.
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame) * 1000 / options.fps);
    }

    std::uint32_t NextEventTime() const
    {
        // The duration is the upper bound, so there is always a next event, and the last one falls
        // exactly on the end.
        std::uint32_t next = std::min(options.durationMs, nextProgressMs);
        // A frame due at the end itself is left out: 1000 ms at 10 fps gives ten frames, at 0 to
        // 900 ms.
        if (WantsFrames() && FrameTime(nextFrame) < options.durationMs)
            next = std::min(next, FrameTime(nextFrame));
        if (nextSnapshot < snapshots.size())
            next = std::min(next, snapshots[nextSnapshot].atMs);
        return next;
    }

    void ScheduleNext(std::uint32_t atMs)
    {
        // The callback carries the planned time, counted from the start of the recording, not from
        // startTick. It also holds this, so the Recorder must stay alive and in place while the
        // saver runs.
        ScheduleAt(options.startTick + atMs, [this, atMs] { OnTime(atMs); });
    }

    void OnTime(std::uint32_t nowMs)
    {
        Surface screen;
        bool composed = false;
        // Composes the screen at most once per event and shares it between the snapshots and the
        // frame. An event that only shows progress does not compose it at all.
        auto composeScreen = [&]() -> const Surface& {
            if (!composed)
                CompositeScreen(screen);
            composed = true;
            return screen;
        };
        // A loop, because several snapshots may ask for the same time.
        for (; nextSnapshot < snapshots.size() && snapshots[nextSnapshot].atMs <= nowMs;
             ++nextSnapshot) {
            Snapshot& snapshot = snapshots[nextSnapshot];
            errno = 0;
            snapshot.written =
                WritePng(composeScreen(), TheSystemPalette(), snapshot.file->WritePath());
            snapshot.writeErrno = snapshot.written ? 0 : errno;
        }
        if (WantsFrames() && FrameTime(nextFrame) <= nowMs &&
            FrameTime(nextFrame) < options.durationMs) {
            AddFrame(composeScreen());
            ++nextFrame;
        }
        if (nowMs >= nextProgressMs) {
            ShowProgress(nowMs);
            nextProgressMs += progressPeriodMs;
        }
        // Checked after the outputs, so that a snapshot asked for at exactly the duration is still
        // written.
        if (nowMs >= options.durationMs) {
            End();
            return;
        }
        ScheduleNext(NextEventTime());
    }

    void AddFrame(const Surface& screen)
    {
        if (IsVideo()) {
            video.AddFrame(screen, TheSystemPalette()); // a failure shows at the close
            return;
        }
        std::uint32_t shownUntil = std::min(FrameTime(nextFrame + 1), options.durationMs);
        std::uint32_t delay = Centiseconds(shownUntil) - Centiseconds(FrameTime(nextFrame));
        errno = 0;
        if (!gif.AddFrame(screen, TheSystemPalette(),
                          static_cast<WORD>(std::clamp<std::uint32_t>(delay, 1, 0xFFFF))))
            StopAtAFailedWrite(errno);
    }

    // A GIF that cannot be written (a pipe whose reader has gone) ends the
    // run at once: nothing after it could be written either.
    void StopAtAFailedWrite(int writeErrno)
    {
        if (stopped)
            return;
        stopped = true;
        outWriteErrno = writeErrno;
        PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0);
    }

    void ShowProgress(std::uint32_t nowMs)
    {
        if (options.quiet)
            return;
        shownProgressMs = nowMs;
        if (toTerminal) {
            std::fprintf(stderr, "\rrecord: %u/%u ms", nowMs, options.durationMs);
            std::fflush(stderr);
            return;
        }
        auto now = std::chrono::steady_clock::now();
        if (nowMs != options.durationMs && now < nextLoggedProgress)
            return;
        nextLoggedProgress = now + loggedProgressPeriod;
        std::fprintf(stderr, "record: %u/%u ms\n", nowMs, options.durationMs);
    }

    // The saver window closes the normal way and cleans up after itself.
    void End()
    {
        if (shownProgressMs != options.durationMs)
            ShowProgress(options.durationMs);
        if (toTerminal && !options.quiet)
            std::fputc('\n', stderr);
        reachedEnd = true;
        PostMessage(SaverHost.SaverWindowHandle, WM_CLOSE, 0, 0);
    }

    const RecordOptions& options;
    std::unique_ptr<OutputFile> outFile;
    GifWriter gif;
    VideoWriter video;
    std::vector<Snapshot> snapshots;
    std::size_t nextSnapshot = 0;
    std::uint32_t nextFrame = 0;
    std::uint32_t nextProgressMs = 0;
    std::uint32_t shownProgressMs = 0;
    bool reachedEnd = false;
    bool stopped = false;  // by a failed write of the animation
    int outWriteErrno = 0; // what the system said of it
    bool toTerminal = isatty(STDERR_FILENO) != 0;
    std::chrono::steady_clock::time_point nextLoggedProgress{};
};

int Fail(const std::string& error)
{
    if (stoppedBySignal != 0)
        std::fputs("nimbrel record: stopped by a signal before the end of the recording\n", stderr);
    else
        std::fprintf(stderr, "nimbrel record: %s\n", error.c_str());
    return exitFailure;
}

void StopOnSignal(int)
{
    stoppedBySignal = 1;
    RequestCloseFromSignal();
}

// SIGINT and SIGTERM end every wait (an output that is a FIFO without a
// reader, a pipe that is full): without SA_RESTART the wait fails with EINTR.
// A pipe whose reader has gone is a failed write, not the end of the process.
void InstallRecordSignals()
{
    struct sigaction action {};
    action.sa_handler = StopOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int RunRecord(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::fputs(recordUsage, stdout);
        return exitSuccess;
    }
    std::string error;
    std::optional<RecordOptions> options = ParseRecordOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "nimbrel record: %s\n%s", error.c_str(), recordUsage);
        return exitFailure;
    }
    // A run without outputs still times the saver; say so, since it writes nothing.
    if (options->outPath.empty() && options->snapshots.empty())
        std::fputs("nimbrel record: no --out or --snapshot given, so nothing is written\n", stderr);
    InstallRecordSignals();
    Recorder recorder(*options);
    if (!recorder.Prepare(error))
        return Fail(error);

    UseVirtualClock(options->startTick);
    SetDisplayBackend(MakeHeadlessDisplay(options->width, options->height, options->scale));
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    recorder.Start();
    NimbrelMain(instance, 0, "/s", SW_SHOWNORMAL);
    if (!recorder.Finish(error))
        return Fail(error);
    return exitSuccess;
}
