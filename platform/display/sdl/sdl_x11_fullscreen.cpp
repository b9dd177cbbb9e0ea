#include "platform/display/sdl/sdl_x11_fullscreen.h"
#include "platform/display/sdl/sdl_x11_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

namespace {

// The actions of a _NET_WM_STATE request, and the source of a request: an
// application's own.
constexpr long stateRemove = 0;
constexpr long stateAdd = 1;
constexpr long fromApplication = 1;

struct RestackRecord {
    Display* display = nullptr;
    unsigned long firstRequest = 0;
    XErrorHandler previousHandler = nullptr;
};

RestackRecord Restack;

void SendToWindowManager(Display* display, Window window, const char* message,
                         const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void AskFullscreen(Display* display, Window window, bool fullscreen)
{
    const long action = fullscreen ? stateAdd : stateRemove;
    const long state = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    SendToWindowManager(display, window, "_NET_WM_STATE", {action, state, 0, fromApplication, 0});
}

// The index of the Xinerama head that is exactly `monitor`; -1 when none is.
int XineramaHeadOf(Display* display, const SDL_Rect& monitor)
{
    int count = 0;
    XineramaScreenInfo* heads =
        XineramaIsActive(display) ? XineramaQueryScreens(display, &count) : nullptr;
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        const XineramaScreenInfo& head = heads[i];
        if (head.x_org == monitor.x && head.y_org == monitor.y && head.width == monitor.w &&
            head.height == monitor.h)
            found = head.screen_number;
    }
    if (heads != nullptr)
        XFree(heads);
    return found;
}

// Asked of the server: SDL reports a fullscreen window at its display's
// place, wherever the window is.
bool IsOnMonitor(Display* display, Window window, const SDL_Rect& monitor)
{
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return false;
    return x == monitor.x && y == monitor.y && static_cast<int>(width) == monitor.w &&
           static_cast<int>(height) == monitor.h;
}

// The child of the root that holds the window: the window manager's frame
// around it, or the window itself.
Window TopLevelOf(Display* display, Window window)
{
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return window;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

bool Overlap(const XWindowAttributes& a, const XWindowAttributes& b)
{
    const int aRight = a.x + a.width + 2 * a.border_width;
    const int aBottom = a.y + a.height + 2 * a.border_width;
    const int bRight = b.x + b.width + 2 * b.border_width;
    const int bBottom = b.y + b.height + 2 * b.border_width;
    return a.x < bRight && b.x < aRight && a.y < bBottom && b.y < aBottom;
}

// Another client's window may go at any moment: an error about one of the
// requests of a restacking only means that.
int IgnoreRestackErrors(Display* display, XErrorEvent* error)
{
    if (display == Restack.display && error->serial >= Restack.firstRequest)
        return 0;
    return Restack.previousHandler != nullptr ? Restack.previousHandler(display, error) : 0;
}

// Each mapped override-redirect window above `top` that overlaps it goes
// just below it, the lowest first, so that they keep their own order.
void PutCoveringPopupsBelow(Display* display, Window top)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XWindowAttributes ours{};
    if (!XGetWindowAttributes(display, top, &ours) ||
        !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return;
    bool above = false;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == top) {
            above = true;
            continue;
        }
        XWindowAttributes other{};
        if (!above || !XGetWindowAttributes(display, children[i], &other) ||
            !other.override_redirect || other.map_state != IsViewable || !Overlap(ours, other))
            continue;
        XWindowChanges below{};
        below.sibling = top;
        below.stack_mode = Below;
        XConfigureWindow(display, children[i], CWSibling | CWStackMode, &below);
    }
    if (children != nullptr)
        XFree(children);
}

} // namespace

void KeepXWindowFullscreen(SDL_Window* window, const SDL_Rect& monitor)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    if (!IsOnMonitor(display, xwindow, monitor)) {
        // A window manager moves no fullscreen window: it leaves fullscreen
        // first, and is made fullscreen again where it belongs.
        AskFullscreen(display, xwindow, false);
        XMoveResizeWindow(display, xwindow, monitor.x, monitor.y, static_cast<unsigned>(monitor.w),
                          static_cast<unsigned>(monitor.h));
    }
    AskFullscreen(display, xwindow, true);
    const long head = XineramaHeadOf(display, monitor);
    if (head >= 0)
        SendToWindowManager(display, xwindow, "_NET_WM_FULLSCREEN_MONITORS",
                            {head, head, head, head, fromApplication});
    XFlush(display);
}

void RaiseXWindowOverAll(SDL_Window* window)
{
    auto [display, xwindow] = XWindowOf(window);
    if (display == nullptr)
        return;
    XSync(display, False); // the errors of earlier requests go where they always went
    Restack = RestackRecord{display, NextRequest(display), XSetErrorHandler(IgnoreRestackErrors)};
    PutCoveringPopupsBelow(display, TopLevelOf(display, xwindow));
    XSync(display, False);
    XSetErrorHandler(Restack.previousHandler);
    Restack = RestackRecord{};
    SDL_RaiseWindow(window);
}
