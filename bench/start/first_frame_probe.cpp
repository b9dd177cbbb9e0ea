// Times a program from its exec to its first frame on the X screen: the
// probe watches the root window for new top-level windows, asks the DAMAGE
// extension to report what is drawn into each, starts the program and prints
// the milliseconds from just before its exec to the moment one of them has
// been drawn over whole.
// The program is then ended with SIGTERM (SIGKILL after a second).
//   first_frame_probe PROGRAM [ARGUMENTS...]   (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace {

constexpr int timeoutMs = 10000;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A new window's bounding box of what has been drawn into it, as DAMAGE
// reports it growing.
struct Watched {
    Window window;
    int width;
    int height;
};

bool Covers(const XRectangle& area, const Watched& watched)
{
    return area.x <= 0 && area.y <= 0 && area.x + area.width >= watched.width &&
           area.y + area.height >= watched.height;
}

// Waits until one of the windows made from now on has been drawn over whole
// (a large picture may come in strips); the time of that, or a negative
// number when it does not happen in time or the program ends first.
double WaitForFirstFrame(Display* display, int damageEvent, pid_t child, double startMs,
                         bool& ended)
{
    int fd = ConnectionNumber(display);
    std::vector<Watched> windows;
    while (NowMs() - startMs < timeoutMs) {
        ended = waitpid(child, nullptr, WNOHANG) == child;
        if (ended)
            return -1;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                const XCreateWindowEvent& made = event.xcreatewindow;
                windows.push_back(Watched{made.window, made.width, made.height});
                XDamageCreate(display, made.window, XDamageReportBoundingBox);
                XFlush(display);
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                for (const Watched& watched : windows) {
                    if (watched.window == damage.drawable && Covers(damage.area, watched))
                        return NowMs();
                }
            }
        }
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, 50);
    }
    return -1;
}

void End(pid_t child)
{
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "%s: the display has no DAMAGE extension\n", argv[0]);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    pid_t child = 0;
    double startMs = NowMs();
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[1]);
        return 1;
    }
    bool ended = false;
    double drawnMs = WaitForFirstFrame(display, damageEvent, child, startMs, ended);
    if (!ended)
        End(child);
    if (drawnMs < 0) {
        std::fprintf(stderr, "%s: %s showed no whole frame (within %d ms, before it ended)\n",
                     argv[0], argv[1], timeoutMs);
        return 1;
    }
    std::printf("%.2f\n", drawnMs - startMs);
    return 0;
}
