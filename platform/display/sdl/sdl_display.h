// The real display on SDL2: each top-level window an SDL window of its own,
// the fullscreen saver window one borderless window per monitor that holds
// the keyboard and the pointer, SDL's events fed into the input source.
#pragma once

#include "platform/user/display_driver.h"

#include <string>

struct SdlDisplayOptions {
    // Where a fullscreen window is shown: windows of our own over every
    // monitor, unless an X11 window is handed over (by its id, or the root
    // window). That one gets the picture only, at its size, which it sets:
    // no input is read from it, nothing is grabbed, the cursor is left
    // alone, and its going away is a close request.
    unsigned long hostWindow = 0;
    bool hostRootWindow = false;
};

// The SDL video driver ("x11", "wayland") that MakeSdlDisplay will ask for;
// without a call, SDL chooses (SDL_VIDEODRIVER first).
void ChooseSdlVideoDriver(const char* driver);

// SDL draws through a Wayland compositor.
bool SdlOnWayland();

// Starts SDL's video; null, with SDL's reason in `error`, when no display
// can be reached.
std::unique_ptr<DisplayBackend> MakeSdlDisplay(const SdlDisplayOptions& options,
                                               std::string& error);
