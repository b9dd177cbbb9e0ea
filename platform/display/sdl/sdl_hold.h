// The saver's hold on the desktop while its fullscreen window shows on
// windows of its own: the keyboard and the pointer are its alone, the cursor
// hidden, and its windows stay mapped and on top. SDL lets the grab go when
// another window takes the focus, and a window manager may minimise, hide or
// cover the windows: each is undone at the next look.
#pragma once

#include "platform/display/sdl/sdl_protocol.h"

#include <SDL.h>

#include <vector>

class SdlDesktopHold {
public:
    explicit SdlDesktopHold(SdlProtocol& protocol) : protocol_(protocol) {}

    // `views`: the fullscreen window's SDL windows, the first holds the grabs.
    void Take(const std::vector<SDL_Window*>& views);
    void Release();

    // Each event of a batch, before it is fed in.
    void Watch(const SDL_Event& event);
    // After each batch of events and each wait: takes back what was lost.
    void Keep();

private:
    SdlProtocol& protocol_;
    std::vector<SDL_Window*> views_;
    bool regrab_ = false; // SDL may have let the grab go
};
