// Times a program from its exec to its first frame on the X screen: the
// probe watches the root window for new top-level windows, asks the DAMAGE
// extension to report what is drawn into each, starts the program and prints
// the milliseconds from just before its exec to the moment one of them has
// been drawn over whole.
// The program is then ended with SIGTERM (SIGKILL after a second). With
// --host, the probe first maps a window over the screen of its own and hands
// it over as a screen saver framework does, in $XSCREENSAVER_WINDOW; the
// program's first frame is then the first drawn over that window whole.
//   first_frame_probe [--host] PROGRAM [ARGUMENTS...]   (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
double WaitForFirstFrame(Display* display, int damageEvent, std::vector<Watched> windows,
                         pid_t child, double startMs, bool& ended)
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

// A mapped window over the whole screen for the program to draw into, told
// to it as a framework tells its savers; DAMAGE watches it from here on.
Watched HandOverWindow(Display* display)
{
    int screen = DefaultScreen(display);
    Watched host{0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    host.window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(host.width),
                      static_cast<unsigned>(host.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, host.window);
    XSync(display, False);
    // The damage of the mapping itself is reported, then cleared and its
    // report dropped.
    Damage damage = XDamageCreate(display, host.window, XDamageReportBoundingBox);
    XSync(display, False);
    XDamageSubtract(display, damage, None, None);
    XSync(display, True);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", host.window);
    setenv("XSCREENSAVER_WINDOW", id, 1);
    return host;
}

} // namespace

int main(int argc, char** argv)
{
    bool host = argc > 1 && std::strcmp(argv[1], "--host") == 0;
    char** command = argv + (host ? 2 : 1);
    if (*command == nullptr) {
        std::fprintf(stderr, "usage: %s [--host] PROGRAM [ARGUMENTS...]\n", argv[0]);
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
    std::vector<Watched> windows;
    if (host)
        windows.push_back(HandOverWindow(display));
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    pid_t child = 0;
    double startMs = NowMs();
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], command[0]);
        return 1;
    }
    bool ended = false;
    double drawnMs = WaitForFirstFrame(display, damageEvent, windows, child, startMs, ended);
    if (!ended)
        End(child);
    if (drawnMs < 0) {
        std::fprintf(stderr, "%s: %s showed no whole frame (within %d ms, before it ended)\n",
                     argv[0], command[0], timeoutMs);
        return 1;
    }
    std::printf("%.2f\n", drawnMs - startMs);
    return 0;
}
