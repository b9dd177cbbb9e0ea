// What SDL does not do for us on an X11 display: grabs that do not wait for
// the input focus, the stacking of a window that must stay on top, the
// screen's monitors, and the end of the program when the server goes. Every call does nothing (or gives nothing) on another video
// driver.
#pragma once

#include <SDL.h>

#include <vector>

// Once SDL's video runs on X11: a lost connection ends the program at once,
// with one line on standard error and exit code 2. Xlib's own handler exits
// through the display's teardown, which loops on the dead connection. Also
// opens the connection that watches the monitors.
void StartX11Extras();
void StopX11Extras();

// The window is on an X server (not on a Wayland compositor, say).
bool IsXWindow(SDL_Window* window);

// Takes the keyboard and the pointer for the window, whoever has the focus;
// false when another client holds them.
bool GrabXInput(SDL_Window* window);
void ReleaseXInput(SDL_Window* window);

// Maps the window, or maps again one that the window manager unmapped
// (minimised, "show the desktop"), and asks it to make the window the
// active one. Returns at once: SDL's own calls for that wait for the window
// to be mapped, for ever if the window manager will not.
void RemapXWindow(SDL_Window* window);

// Takes the window off the screen at once, without waiting on the window
// manager.
void WithdrawXWindow(SDL_Window* window);

// Where the pointer is in the window's coordinates, asked of the server,
// also when it is outside the window; false on another driver or screen.
bool XPointerInWindow(SDL_Window* window, int& x, int& y);

// The window is told when another window covers part of it.
void WatchXVisibility(SDL_Window* window);
// The event is one of those, for that window.
bool IsXWindowCovered(const SDL_Event& event, SDL_Window* window);

// Sends what requests wait in the window's X connection, then sleeps until
// that connection or ours that watches the monitors has something to read,
// a signal arrives, or `timeoutMs` have passed; readable at once when Xlib
// already holds events. Nothing when the window is not on X.
enum class XWait { notOnX, quiet, readable };
XWait WaitForXConnections(SDL_Window* window, int timeoutMs);

// True when the X screen's size or monitors may have changed since the
// last call (`xrandr --fb`, `xrandr --setmonitor`, a monitor plugged in).
bool TakeXScreenChange();
// The monitors of the X screen (RandR's, which `xrandr --setmonitor` also
// sets), in root-window coordinates; empty when the server says nothing of
// them.
std::vector<SDL_Rect> XMonitors();
// The whole-pixel scale of each of XMonitors()'s monitors (display_scale.h):
// the X resource Xft.dpi where it is set, else GDK_SCALE, else the
// monitor's own dots per inch from the physical size RandR gives it.
std::vector<int> XMonitorScales();
