#include "platform/display/sdl/sdl_hold.h"

#include "platform/display/sdl/sdl_x11.h"
#include "platform/display/sdl/sdl_x11_fullscreen.h"

void SdlDesktopHold::Take(const std::vector<SDL_Window*>& views)
{
    if (views.empty())
        return;
    views_ = views;
    // SDL's keyboard grab needs the input focus, which Keep asks for; SDL's
    // pointer grab would keep the pointer on the first monitor, so the
    // pointer is grabbed here.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_SetWindowKeyboardGrab(views_.front(), SDL_TRUE);
    for (SDL_Window* view : views_)
        WatchXVisibility(view);
    regrab_ = true;
    Keep();
}

void SdlDesktopHold::Release()
{
    if (views_.empty())
        return;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowKeyboardGrab(views_.front(), SDL_FALSE);
    ReleaseXInput(views_.front());
    views_.clear();
}

void SdlDesktopHold::Watch(const SDL_Event& event)
{
    for (SDL_Window* view : views_) {
        if (IsXWindowCovered(event, view))
            RaiseXWindowOverAll(view);
    }
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                          event.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        regrab_ = true;
}

void SdlDesktopHold::Keep()
{
    // A Wayland compositor keeps the focus and the stacking to itself.
    if (views_.empty() || !IsXWindow(views_.front()))
        return;
    for (SDL_Window* view : views_) {
        if ((SDL_GetWindowFlags(view) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0)
            RemapXWindow(view);
    }
    SDL_Window* first = views_.front();
    bool focused = SDL_GetGrabbedWindow() == first && SDL_GetKeyboardFocus() == first;
    if (focused && !regrab_)
        return;
    // SDL lets the pointer go at every change of focus; our own grab holds
    // the input at once, SDL's keyboard grab comes back with the focus.
    regrab_ = !GrabXInput(first);
    if (!focused) {
        SDL_RaiseWindow(first);
        SDL_SetWindowInputFocus(first);
    }
}
