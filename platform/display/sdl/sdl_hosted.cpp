#include "platform/display/sdl/sdl_hosted.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>

namespace {

struct HostedWindowRecord {
    Window window = 0;
    bool gone = false;
    XErrorHandler previousHandler = nullptr;
};

HostedWindowRecord HostedWindow;

// The host may destroy its window at any moment; what is sent to it after
// that fails with an error about it, which only means that it has gone.
// Once it has gone the saver only ends, and SDL may still be handling
// events of the dead window (asking about its parent, which it no longer
// has): no error after that is worth ending the process for. Every other
// error goes where it went before.
int HandleXError(Display* display, XErrorEvent* error)
{
    if (HostedWindow.window != 0 &&
        (error->resourceid == HostedWindow.window || HostedWindow.gone)) {
        HostedWindow.gone = true;
        return 0;
    }
    return HostedWindow.previousHandler != nullptr ? HostedWindow.previousHandler(display, error)
                                                   : 0;
}

std::string HexId(unsigned long window)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// Asks on a connection of its own, so that SDL never sees a window that
// is not there.
bool FindWindow(unsigned long& window, bool rootWindow, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("cannot open the X display ") + XDisplayName(nullptr);
        return false;
    }
    if (rootWindow)
        window = DefaultRootWindow(display);
    HostedWindow.window = window;
    XWindowAttributes attributes;
    bool found = XGetWindowAttributes(display, window, &attributes) != 0 && !HostedWindow.gone;
    XCloseDisplay(display);
    if (!found) {
        error = "no window " + HexId(window) + " (" + std::to_string(window) + ") on the X display";
        return false;
    }
    // An input-only window has no pixels: nothing drawn into it would show.
    if (attributes.c_class == InputOnly) {
        error = "window " + HexId(window) + " is an input-only window, which shows nothing";
        return false;
    }
    return true;
}

} // namespace

void CatchHostedWindowErrors()
{
    // SDL chains its own handler to this one and puts it back when it quits,
    // so errors that are still on their way when the window goes end here too.
    XErrorHandler previous = XSetErrorHandler(HandleXError);
    if (previous != HandleXError)
        HostedWindow.previousHandler = previous;
}

SDL_Window* OpenHostedView(unsigned long window, bool rootWindow, std::string& error)
{
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        error = std::string("a window handed over needs X11; SDL runs on \"") +
                SDL_GetCurrentVideoDriver() + "\"";
        return nullptr;
    }
    HostedWindow.window = 0;
    HostedWindow.gone = false;
    if (!FindWindow(window, rootWindow, error))
        return nullptr;
    SDL_Window* view = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
    if (view == nullptr) {
        error = "cannot draw into window " + HexId(window) + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(view, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = std::string("cannot reach the X connection of SDL: ") + SDL_GetError();
        SDL_DestroyWindow(view);
        return nullptr;
    }
    // SDL selects nothing on a window it did not make. Its size changes and
    // exposures come through SDL's own connection as window events; its
    // destruction only as a raw X event. Button presses are never selected:
    // only one client may hold them, and that is the window's owner.
    XSelectInput(info.info.x11.display, window, StructureNotifyMask | ExposureMask);
    XFlush(info.info.x11.display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return view;
}

bool HostedWindowGone(const SDL_Event& event)
{
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& raw = event.syswm.msg->msg.x11.event;
        if (raw.type == DestroyNotify && raw.xdestroywindow.window == HostedWindow.window)
            HostedWindow.gone = true;
    }
    return HostedWindow.gone;
}

bool HostedWindowGone()
{
    return HostedWindow.gone;
}
