#include "platform/display/sdl/sdl_hold.h"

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
        protocol_.WatchCovering(view);
    regrab_ = true;
    Keep();
}

void SdlDesktopHold::Release()
{
    if (views_.empty())
        return;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowKeyboardGrab(views_.front(), SDL_FALSE);
    protocol_.ReleaseInput(views_.front());
    views_.clear();
}

void SdlDesktopHold::Watch(const SDL_Event& event)
{
    for (SDL_Window* view : views_)
        protocol_.RaiseIfCovered(event, view);
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                          event.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        regrab_ = true;
}

void SdlDesktopHold::Keep()
{
    if (!views_.empty())
        regrab_ = protocol_.TakeBackHold(views_, regrab_);
}
