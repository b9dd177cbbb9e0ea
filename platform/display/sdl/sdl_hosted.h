// A window that another program hands over for the saver to draw in (an X11
// window of a screen saver framework or a preview pane). It gets the picture
// only: the display selects its size changes and exposures, never its input,
// and notices when the window goes.
#pragma once

#include <SDL.h>

#include <string>

// Makes X errors about the handed-over window mean that it has gone. Call
// before SDL's video starts, so that SDL keeps this handler to the end.
void CatchHostedWindowErrors();

// SDL's view of the X window `window`, or of the display's root window when
// `rootWindow`. Null, with a reason in `error`, when the video driver is not
// X11 or there is no such window. Call after SDL's video has started.
SDL_Window* OpenHostedView(unsigned long window, bool rootWindow, std::string& error);

// Looks at each event SDL gives: true once the handed-over window is gone
// (destroyed, or refused by the X server as no longer there).
bool HostedWindowGone(const SDL_Event& event);
bool HostedWindowGone();
