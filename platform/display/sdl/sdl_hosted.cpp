#include "platform/display/sdl/sdl_hosted.h"

#include "platform/display/sdl/sdl_x11_window.h"
#include "platform/display/sdl/sdl_xshm.h"
#include "platform/user/input.h"

#include <algorithm>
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

// SDL's view of the window; null, with the reason, when there is none.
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
    XWindowRef x = XWindowOf(view);
    if (x.display == nullptr) {
        error = std::string("cannot reach the X connection of SDL: ") + SDL_GetError();
        SDL_DestroyWindow(view);
        return nullptr;
    }
    // SDL selects nothing on a window it did not make. Its size changes and
    // exposures come through SDL's own connection as window events; its
    // destruction only as a raw X event. Button presses are never selected:
    // only one client may hold them, and that is the window's owner.
    XSelectInput(x.display, window, StructureNotifyMask | ExposureMask);
    XFlush(x.display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return view;
}

// Looks at each event SDL gives: true once the handed-over window is gone
// (destroyed, or refused by the X server as no longer there).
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

} // namespace

void CatchHostedWindowErrors()
{
    // SDL chains its own handler to this one and puts it back when it quits,
    // so errors that are still on their way when the window goes end here too.
    XErrorHandler previous = XSetErrorHandler(HandleXError);
    if (previous != HandleXError)
        HostedWindow.previousHandler = previous;
}

SdlHostedDisplay::SdlHostedDisplay(std::unique_ptr<SdlProtocol> protocol, unsigned long window,
                                   bool rootWindow)
    : SdlDesktopDisplay(std::move(protocol))
{
    hostView_ = OpenHostedView(window, rootWindow, hostError_);
}

SdlHostedDisplay::~SdlHostedDisplay()
{
    if (hostView_ != nullptr) {
        ForgetXShmPixels(hostView_);
        SDL_DestroyWindow(hostView_);
    }
}

bool SdlHostedDisplay::Usable(std::string& error) const
{
    error = hostError_;
    return hostView_ != nullptr;
}

POINT SdlHostedDisplay::ScreenSize()
{
    if (hostView_ == nullptr)
        return SdlDesktopDisplay::ScreenSize();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(hostView_, &width, &height);
    return HostedScreenSize(width, height);
}

void SdlHostedDisplay::Present(HWND handle, const Surface& pixels, const SystemPalette& palette)
{
    if (!HostedWindowGone())
        SdlDesktopDisplay::Present(handle, pixels, palette);
}

// The fullscreen window takes the handed-over window as its one view.
void SdlHostedDisplay::OpenFullscreenViews(DisplayWindow& window, const SurfaceWindowInfo& info)
{
    if (hostView_ == nullptr) {
        SdlDesktopDisplay::OpenFullscreenViews(window, info);
        return;
    }
    window.views.push_back(View{hostView_, POINT{0, 0}, true});
    hostView_ = nullptr; // the window owns it now
}

// The handed-over window sets the screen's size: when it changes, the
// saver's window follows it and the saver starts anew at the new size.
void SdlHostedDisplay::HandleScreenEvent(SDL_Event& event)
{
    HostedWindowGone(event);
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED)
        return;
    Located found = Locate(event.window.windowID);
    if (found.view != nullptr && found.view->hosted) {
        POINT size = HostedScreenSize(event.window.data1, event.window.data2);
        InputScreenResized(size.x, size.y);
    }
}

bool SdlHostedDisplay::DisplayJustWentAway()
{
    if (hostGoneSeen_ || !HostedWindowGone())
        return false;
    hostGoneSeen_ = true;
    return true;
}

SDL_Window* SdlHostedDisplay::AnyView() const
{
    SDL_Window* view = SdlDesktopDisplay::AnyView();
    return view != nullptr ? view : hostView_;
}

// The handed-over window's size, but never more than the screen's: a
// window may be far larger than anything that can be seen of it.
POINT SdlHostedDisplay::HostedScreenSize(int width, int height) const
{
    const SDL_Rect& desktop = Desktop();
    if (desktop.w > 0 && desktop.h > 0) {
        width = std::min(width, desktop.w);
        height = std::min(height, desktop.h);
    }
    return POINT{ToInt16(width), ToInt16(height)};
}
