// Times a program from its exec to its first frame on the X screen: the
// probe watches the root window for new top-level windows, asks the DAMAGE
// extension to report the first drawing into each, starts the program and
// prints the milliseconds from just before its exec to that first drawing.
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

extern char** environ;

namespace {

constexpr int timeoutMs = 10000;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Waits for the first DamageNotify on any window made from now on; its time,
// or a negative number when none comes in time or the program ends first.
double WaitForFirstDrawing(Display* display, int damageEvent, pid_t child, double startMs,
                           bool& ended)
{
    int fd = ConnectionNumber(display);
    while (NowMs() - startMs < timeoutMs) {
        ended = waitpid(child, nullptr, WNOHANG) == child;
        if (ended)
            return -1;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(display);
            } else if (event.type == damageEvent + XDamageNotify) {
                return NowMs();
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
    double drawnMs = WaitForFirstDrawing(display, damageEvent, child, startMs, ended);
    if (!ended)
        End(child);
    if (drawnMs < 0) {
        std::fprintf(stderr, "%s: %s drew nothing (within %d ms, before it ended)\n", argv[0],
                     argv[1], timeoutMs);
        return 1;
    }
    std::printf("%.2f\n", drawnMs - startMs);
    return 0;
}
