// What SDL does not do for us on an X11 display: grabs that do not wait for
// the input focus, windows mapped and withdrawn without waiting on the window
// manager, the stacking of a window that must stay on top, the screen's
// monitors, a wait on the connections themselves, and the end of the program
// when the server goes.
#pragma once

#include "platform/display/sdl/sdl_protocol.h"

// Once SDL's video runs on X11: a lost connection ends the program at once,
// with one line on standard error and exit code 2 (Xlib's own handler exits
// through the display's teardown, which loops on the dead connection); and
// a connection of its own watches the monitors.
std::unique_ptr<SdlProtocol> MakeX11Protocol();
