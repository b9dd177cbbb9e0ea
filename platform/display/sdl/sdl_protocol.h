// What the SDL display does beyond SDL on the protocol that SDL's video driver
// speaks: chosen once, when the display is made. The calls of this base do
// what SDL alone does (or nothing); X11 (sdl_x11.cpp) and Wayland
// (sdl_wayland.cpp) fill in what they need.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

class SdlProtocol {
public:
    virtual ~SdlProtocol() = default;

    // The monitors in the protocol's own coordinates, where it knows them
    // better than SDL 2 (which does not follow their changes); empty: SDL's
    // displays serve. MonitorScales: the whole-pixel scale of each
    // (display_scale.h), empty where the protocol says nothing of them.
    virtual std::vector<SDL_Rect> Monitors() { return {}; }
    virtual std::vector<int> MonitorScales() { return {}; }
    // True when the screen's size or monitors may have changed since the
    // last call.
    virtual bool TakeScreenChange() { return false; }

    // Sleeps until the display has something to read, a signal arrives or
    // `timeoutMs` have passed. Quiet: nothing came (the display need not be
    // read at once). `anyView` is one of the display's windows, or null.
    enum class Wait { quiet, readable };
    virtual Wait WaitForDisplay(SDL_Window* anyView, int timeoutMs);
    // After each look at the display: ends the program when the display has gone.
    virtual void EndIfDisplayGone() {}

    // A window of the display was made (a view of a fullscreen window when
    // `fullscreen`), or is about to be destroyed.
    virtual void ViewMade(SDL_Window*, bool /*fullscreen*/) {}
    virtual void ViewGoing(SDL_Window*) {}
    // Shows a view of a fullscreen window on its monitor.
    virtual void ShowFullscreenView(SDL_Window* view, const SDL_Rect& /*monitor*/)
    {
        SDL_ShowWindow(view);
    }
    // Takes a shown view off the screen at once, before SDL hides it.
    virtual void WithdrawView(SDL_Window*) {}
    // Another client (or the window manager) moved or resized a view that
    // holds the desktop: it is put back on its monitor.
    virtual void KeepOnMonitor(SDL_Window*, const SDL_Rect& /*monitor*/) {}
    // Where the pointer is in the view's coordinates, also outside it; false
    // when the protocol cannot say.
    virtual bool PointerInView(SDL_Window*, int& /*x*/, int& /*y*/) { return false; }

    // The desktop hold's part (sdl_hold.h). The views are told when another
    // window covers them, and raised over it.
    virtual void WatchCovering(SDL_Window*) {}
    virtual void RaiseIfCovered(const SDL_Event&, SDL_Window* /*view*/) {}
    // Maps again the views that the window manager unmapped and, when the
    // first lacks the focus or `regrab`, grabs the keyboard and the pointer
    // for it and asks it the focus. True while the grab is still to be
    // taken. A compositor that keeps the focus and the stacking to itself
    // does nothing here.
    virtual bool TakeBackHold(const std::vector<SDL_Window*>& /*views*/, bool regrab)
    {
        return regrab;
    }
    virtual void ReleaseInput(SDL_Window*) {}
};

// The protocol of SDL's running video driver. Call after SDL's video has
// started.
std::unique_ptr<SdlProtocol> MakeSdlProtocol();
