// The real display on a Wayland compositor, of our own: the fullscreen
// saver window one surface per output, frames through shared memory
// (shm_presenter.h), keys through the compositor's keymap. Where the
// compositor offers wlroots' layer shell, the surfaces lie on its overlay
// layer, above every window, and take the keyboard exclusively; where it
// offers the input inhibitor, the shown saver holds it, so that no key or
// click reaches another client or the compositor's shortcuts. Elsewhere the
// surfaces are fullscreen xdg-shell windows, which the compositor may cover.
// Other top-level windows are xdg-shell windows of their size.
#pragma once

#include "platform/user/display_driver.h"

#include <string>

// What holds the saver's screen and keyboard on this compositor.
struct WaylandSaverGuards {
    bool overlay = false;        // the layer shell: above every window, the keyboard its own
    bool inputInhibited = false; // the input inhibitor: no input for anyone else
};

// Connects to the compositor; null, with the reason in `error`, when it
// cannot be reached or lacks what the display needs.
std::unique_ptr<DisplayBackend> MakeWaylandDisplay(WaylandSaverGuards& guards, std::string& error);
