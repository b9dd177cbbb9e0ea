// What the SDL display does only on a Wayland compositor: it watches the
// connection, since SDL reports a compositor that went away only as a quit,
// and keeps the fullscreen views off the compositor's direct scan-out.
#pragma once

#include "platform/display/sdl/sdl_protocol.h"

// SDL draws through a Wayland compositor.
bool SdlOnWayland();

// Once SDL's video runs on Wayland. When the compositor has gone: one line
// on standard error and the program ends at once with 2. Nothing more may
// touch the dead connection; the lock of nimbrel.lock goes with the process.
std::unique_ptr<SdlProtocol> MakeWaylandProtocol();
