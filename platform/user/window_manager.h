// The window manager's own calls, beyond the old API: what tests, `record`
// and the program's start need.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/user/window.h"

// Every window, class, posted message, timer, hook, scheduled action and
// registered message gone, focus, capture, keys and cursor back to rest.
// No message is sent on the way. The display backend stays.
void ResetWindowManager();

// The pixels of a top-level window (its own, without the windows shown over
// it); null for a child window or a handle that is no window.
const Surface* TopLevelSurface(HWND window);

// What the screen shows: every visible top-level window, bottom first, over
// black. Resizes `out` to the screen.
void CompositeScreen(Surface& out);
// The same within `part` of `out`, which already has the screen's size.
void CompositeScreenPart(Surface& out, const RECT& part);

// The exit code that WM_QUIT carries when a message loop on the virtual
// clock finds nothing left that could ever happen (a script error).
constexpr std::int16_t stalledLoopExitCode = 2;
