#include "platform/display/sdl/sdl_x11.h"

#include "platform/display/display_scale.h"
#include "platform/display/sdl/sdl_x11_fullscreen.h"
#include "platform/display/sdl/sdl_x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int lostDisplayExitCode = 2;

// Leaves at once: anything more would touch the dead connection.
int EndOnLostConnection(Display* display)
{
    std::fprintf(stderr, "nimbrel: lost the connection to the X display %s\n",
                 DisplayString(display));
    _exit(lostDisplayExitCode);
}

// Takes the keyboard and the pointer for the window, whoever has the focus;
// false when another client holds them.
bool GrabXInput(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return false;
    const unsigned int pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    bool keyboard = XGrabKeyboard(display, xwindow, True, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
    // Not confined to the window: on several monitors the pointer moves
    // over the saver's other windows, whose events it reports.
    bool pointer = XGrabPointer(display, xwindow, True, pointerEvents, GrabModeAsync, GrabModeAsync,
                                None, None, CurrentTime) == GrabSuccess;
    XSync(display, False);
    return keyboard && pointer;
}

void ReleaseXInput(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
}

// The server clears what of the window comes into view to black at once.
// Without a background it would show what was there before, the desktop when
// the window manager unmapped the window and the saver mapped it again,
// until the saver's next picture.
void ClearXWindowToBlack(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    XSetWindowBackground(display, xwindow, BlackPixel(display, DefaultScreen(display)));
    XFlush(display);
}

// Maps the window, or maps again one that the window manager unmapped
// (minimised, "show the desktop"), and asks it to make the window the active
// one. Returns at once: SDL's own calls for that wait for the window to be
// mapped, for ever if the window manager will not.
void RemapXWindow(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    XMapRaised(display, xwindow);
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = xwindow;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    // As a pager asks it: the window managers' focus-stealing rules hold
    // back an application's own request, and a lock must be seen.
    activate.xclient.data.l[0] = 2;
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XFlush(display);
}

// Takes the window off the screen at once, without waiting on the window
// manager.
void WithdrawXWindow(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    XWithdrawWindow(display, xwindow, DefaultScreen(display));
    XSync(display, False);
}

// Asked of the server, also when the pointer is outside the window; false
// when it is on another screen.
bool XPointerInWindow(SDL_Window* window, int& x, int& y)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &x, &y, &buttons) != 0;
}

// The window is told when another window covers part of it.
void WatchXVisibility(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xwindow, &attributes);
    XSelectInput(display, xwindow, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// The event is one of those, for that window.
bool IsXWindowCovered(const SDL_Event& event, SDL_Window* window)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    auto [display, xwindow] = XWindowOf(window);
    return xevent.type == VisibilityNotify && display != nullptr &&
           xevent.xvisibility.window == xwindow && xevent.xvisibility.state != VisibilityUnobscured;
}

// The resources as they are now: Xlib's copy is the one of when the
// connection was opened.
std::string XResources(Display* display)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1L << 20,
                           False, XA_STRING, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

// Xft.dpi, else GDK_SCALE: one scale for the whole screen.
std::optional<int> XScreenScale(Display* display)
{
    if (std::optional<double> dpi = XftDpiOf(XResources(display)))
        return ScaleOfDpi(*dpi);
    return ScaleOfText(std::getenv("GDK_SCALE"));
}

int ScaleOfPhysicalWidth(int pixels, int millimetres)
{
    return millimetres > 0 ? ScaleOfDpi(pixels * 25.4 / millimetres) : 1;
}

class X11Protocol final : public SdlProtocol {
public:
    X11Protocol()
    {
        // X11's shared-memory images cost the program a fifth of what an
        // OpenGL texture costs where GL is drawn in software (Xvfb, virtual
        // machines).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        XSetIOErrorHandler(EndOnLostConnection);
        geometry_ = XOpenDisplay(nullptr);
        if (geometry_ == nullptr)
            return;
        int errorBase = 0;
        if (!XRRQueryExtension(geometry_, &randrEventBase_, &errorBase)) {
            randrEventBase_ = 0;
            return;
        }
        XRRSelectInput(geometry_, DefaultRootWindow(geometry_),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                           RROutputChangeNotifyMask);
        // A change of the monitors alone (`xrandr --setmonitor`, --delmonitor)
        // comes as no RandR event, only as the root window's ConfigureNotify.
        XSelectInput(geometry_, DefaultRootWindow(geometry_), StructureNotifyMask);
        XFlush(geometry_);
    }

    ~X11Protocol() override
    {
        if (geometry_ != nullptr)
            XCloseDisplay(geometry_);
    }

    X11Protocol(const X11Protocol&) = delete;
    X11Protocol& operator=(const X11Protocol&) = delete;

    // RandR's monitors, which `xrandr --setmonitor` also sets, in root-window
    // coordinates.
    std::vector<SDL_Rect> Monitors() override
    {
        std::vector<SDL_Rect> monitors;
        if (geometry_ == nullptr || randrEventBase_ == 0)
            return monitors;
        int count = 0;
        XRRMonitorInfo* found =
            XRRGetMonitors(geometry_, DefaultRootWindow(geometry_), True, &count);
        for (int i = 0; found != nullptr && i < count; ++i)
            monitors.push_back(SDL_Rect{found[i].x, found[i].y, found[i].width, found[i].height});
        if (found != nullptr)
            XRRFreeMonitors(found);
        return monitors;
    }

    // The X resource Xft.dpi where it is set, else GDK_SCALE, else the
    // monitor's own dots per inch from the physical size RandR gives it.
    std::vector<int> MonitorScales() override
    {
        std::vector<int> scales;
        if (geometry_ == nullptr || randrEventBase_ == 0)
            return scales;
        std::optional<int> screenScale = XScreenScale(geometry_);
        int count = 0;
        XRRMonitorInfo* found =
            XRRGetMonitors(geometry_, DefaultRootWindow(geometry_), True, &count);
        for (int i = 0; found != nullptr && i < count; ++i)
            scales.push_back(
                screenScale.value_or(ScaleOfPhysicalWidth(found[i].width, found[i].mwidth)));
        if (found != nullptr)
            XRRFreeMonitors(found);
        return scales;
    }

    // `xrandr --fb`, `xrandr --setmonitor`, a monitor plugged in.
    bool TakeScreenChange() override
    {
        if (geometry_ == nullptr || randrEventBase_ == 0)
            return false;
        // Asked at every look at the display: a poll of the connection costs one
        // system call, XPending two and the library's locking.
        pollfd connection{ConnectionNumber(geometry_), POLLIN, 0};
        if (XEventsQueued(geometry_, QueuedAlready) == 0 && poll(&connection, 1, 0) == 0)
            return false;
        bool changed = false;
        while (XPending(geometry_) > 0) {
            XEvent event;
            XNextEvent(geometry_, &event);
            XRRUpdateConfiguration(&event);
            changed = true; // only the root's geometry and RandR's events are selected
        }
        return changed;
    }

    // SDL's own wait reads the display three times around each sleep: here
    // the view's connection and ours that watches the monitors are polled,
    // after the requests that wait in the view's are sent. Readable at once
    // when Xlib already holds events. Without a view, SDL waits.
    Wait WaitForDisplay(SDL_Window* anyView, int timeoutMs) override
    {
        auto [display, xwindow] = XWindowOf(anyView);
        if (display == nullptr)
            return SdlProtocol::WaitForDisplay(anyView, timeoutMs);
        XFlush(display); // which also takes in what has come already
        if (XEventsQueued(display, QueuedAlready) > 0)
            return Wait::readable;
        pollfd connections[2] = {{ConnectionNumber(display), POLLIN, 0}, {-1, POLLIN, 0}};
        if (geometry_ != nullptr)
            connections[1].fd = ConnectionNumber(geometry_);
        // An error or a signal counts as something to read: the caller looks.
        return poll(connections, 2, timeoutMs) == 0 ? Wait::quiet : Wait::readable;
    }

    void ViewMade(SDL_Window* view, bool fullscreen) override
    {
        if (fullscreen)
            ClearXWindowToBlack(view);
    }

    // SDL's showing of a window waits until the window manager has mapped
    // it, for ever when it will not (its desktop shown by "show desktop"):
    // the saver's views are mapped without waiting, and SDL learns of it
    // from the server.
    void ShowFullscreenView(SDL_Window* view, const SDL_Rect& monitor) override
    {
        RemapXWindow(view);
        KeepXWindowFullscreen(view, monitor);
    }

    void WithdrawView(SDL_Window* view) override { WithdrawXWindow(view); }

    void KeepOnMonitor(SDL_Window* view, const SDL_Rect& monitor) override
    {
        KeepXWindowFullscreen(view, monitor);
    }

    bool PointerInView(SDL_Window* view, int& x, int& y) override
    {
        return XPointerInWindow(view, x, y);
    }

    void WatchCovering(SDL_Window* view) override { WatchXVisibility(view); }

    void RaiseIfCovered(const SDL_Event& event, SDL_Window* view) override
    {
        if (IsXWindowCovered(event, view))
            RaiseXWindowOverAll(view);
    }

    bool TakeBackHold(const std::vector<SDL_Window*>& views, bool regrab) override
    {
        for (SDL_Window* view : views) {
            if ((SDL_GetWindowFlags(view) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0)
                RemapXWindow(view);
        }
        SDL_Window* first = views.front();
        bool focused = SDL_GetGrabbedWindow() == first && SDL_GetKeyboardFocus() == first;
        if (focused && !regrab)
            return false;
        // SDL lets the pointer go at every change of focus; our own grab holds
        // the input at once, SDL's keyboard grab comes back with the focus.
        bool grabbed = GrabXInput(first);
        if (!focused) {
            SDL_RaiseWindow(first);
            SDL_SetWindowInputFocus(first);
        }
        return !grabbed;
    }

    void ReleaseInput(SDL_Window* view) override { ReleaseXInput(view); }

private:
    Display* geometry_ = nullptr; // our own connection, for RandR's events
    int randrEventBase_ = 0;
};

} // namespace

std::unique_ptr<SdlProtocol> MakeX11Protocol()
{
    return std::make_unique<X11Protocol>();
}
