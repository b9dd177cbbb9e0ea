#include "platform/display/sdl/sdl_x11.h"
#include "platform/display/display_scale.h"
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

struct X11Record {
    Display* geometry = nullptr; // our own connection, for RandR's events
    int randrEventBase = 0;
};

X11Record x11;

constexpr int lostDisplayExitCode = 2;

// Leaves at once: anything more would touch the dead connection.
int EndOnLostConnection(Display* display)
{
    std::fprintf(stderr, "nimbrel: lost the connection to the X display %s\n",
                 DisplayString(display));
    _exit(lostDisplayExitCode);
}

} // namespace

bool XWindowOf(SDL_Window* window, Display*& display, Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

bool IsXWindow(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    return XWindowOf(window, display, xwindow);
}

void StartX11Extras()
{
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0)
        return;
    XSetIOErrorHandler(EndOnLostConnection);
    x11.geometry = XOpenDisplay(nullptr);
    if (x11.geometry == nullptr)
        return;
    int errorBase = 0;
    if (!XRRQueryExtension(x11.geometry, &x11.randrEventBase, &errorBase)) {
        x11.randrEventBase = 0;
        return;
    }
    XRRSelectInput(x11.geometry, DefaultRootWindow(x11.geometry),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    // A change of the monitors alone (`xrandr --setmonitor`, --delmonitor)
    // comes as no RandR event, only as the root window's ConfigureNotify.
    XSelectInput(x11.geometry, DefaultRootWindow(x11.geometry), StructureNotifyMask);
    XFlush(x11.geometry);
}

void StopX11Extras()
{
    if (x11.geometry != nullptr)
        XCloseDisplay(x11.geometry);
    x11 = X11Record{};
}

bool GrabXInput(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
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
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
        return;
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
}

void RemapXWindow(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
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

void WithdrawXWindow(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
        return;
    XWithdrawWindow(display, xwindow, DefaultScreen(display));
    XSync(display, False);
}

bool XPointerInWindow(SDL_Window* window, int& x, int& y)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, &x, &y, &buttons) != 0;
}

void WatchXVisibility(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
        return;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xwindow, &attributes);
    XSelectInput(display, xwindow, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsXWindowCovered(const SDL_Event& event, SDL_Window* window)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    Display* display = nullptr;
    Window xwindow = 0;
    return xevent.type == VisibilityNotify && XWindowOf(window, display, xwindow) &&
           xevent.xvisibility.window == xwindow && xevent.xvisibility.state != VisibilityUnobscured;
}

XWait WaitForXConnections(SDL_Window* window, int timeoutMs)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(window, display, xwindow))
        return XWait::notOnX;
    XFlush(display); // which also takes in what has come already
    if (XEventsQueued(display, QueuedAlready) > 0)
        return XWait::readable;
    pollfd connections[2] = {{ConnectionNumber(display), POLLIN, 0}, {-1, POLLIN, 0}};
    if (x11.geometry != nullptr)
        connections[1].fd = ConnectionNumber(x11.geometry);
    // An error or a signal counts as something to read: the caller looks.
    return poll(connections, 2, timeoutMs) == 0 ? XWait::quiet : XWait::readable;
}

bool TakeXScreenChange()
{
    if (x11.geometry == nullptr || x11.randrEventBase == 0)
        return false;
    // Asked at every look at the display: a poll of the connection costs one
    // system call, XPending two and the library's locking.
    pollfd connection{ConnectionNumber(x11.geometry), POLLIN, 0};
    if (XEventsQueued(x11.geometry, QueuedAlready) == 0 && poll(&connection, 1, 0) == 0)
        return false;
    bool changed = false;
    while (XPending(x11.geometry) > 0) {
        XEvent event;
        XNextEvent(x11.geometry, &event);
        XRRUpdateConfiguration(&event);
        changed = true; // only the root's geometry and RandR's events are selected
    }
    return changed;
}

std::vector<SDL_Rect> XMonitors()
{
    std::vector<SDL_Rect> monitors;
    if (x11.geometry == nullptr || x11.randrEventBase == 0)
        return monitors;
    int count = 0;
    XRRMonitorInfo* found =
        XRRGetMonitors(x11.geometry, DefaultRootWindow(x11.geometry), True, &count);
    for (int i = 0; found != nullptr && i < count; ++i)
        monitors.push_back(SDL_Rect{found[i].x, found[i].y, found[i].width, found[i].height});
    if (found != nullptr)
        XRRFreeMonitors(found);
    return monitors;
}

namespace {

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

} // namespace

std::vector<int> XMonitorScales()
{
    std::vector<int> scales;
    if (x11.geometry == nullptr || x11.randrEventBase == 0)
        return scales;
    std::optional<int> screenScale = XScreenScale(x11.geometry);
    int count = 0;
    XRRMonitorInfo* found =
        XRRGetMonitors(x11.geometry, DefaultRootWindow(x11.geometry), True, &count);
    for (int i = 0; found != nullptr && i < count; ++i)
        scales.push_back(
            screenScale.value_or(ScaleOfPhysicalWidth(found[i].width, found[i].mwidth)));
    if (found != nullptr)
        XRRFreeMonitors(found);
    return scales;
}
