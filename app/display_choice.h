// The display the program runs on: NIMBREL_DISPLAY=headless|sdl forces one;
// otherwise the real display that the environment names (X11 or Wayland).
// No display named, or a named one that cannot be opened, is an error, never
// a reason to run unseen on the headless one.
#pragma once

#include "platform/user/display_driver.h"

#include <string>

enum class DisplayKind { Headless, Sdl };

// The variables that choose the display; null when unset.
struct DisplayEnvironment {
    const char* forced = nullptr;        // NIMBREL_DISPLAY
    const char* x11 = nullptr;           // DISPLAY
    const char* wayland = nullptr;       // WAYLAND_DISPLAY
    const char* waylandSocket = nullptr; // WAYLAND_SOCKET
    const char* sdlDriver = nullptr;     // SDL_VIDEODRIVER
};

struct DisplayChoice {
    DisplayKind kind = DisplayKind::Headless;
    std::string named;       // the variables that name the display, for messages
    std::string sdlDriver;   // the SDL video driver to ask for; empty: SDL chooses
    bool ownWayland = false; // on Wayland, the display of our own instead of SDL
};

// What `--help` says about the display.
extern const char* const displayUsage;

// False with a reason when the choice cannot be had (the program then
// exits with 2).
bool ChooseDisplay(const DisplayEnvironment& environment, DisplayChoice& choice,
                   std::string& error);

// Chooses from the environment and sets the display backend up: Wayland
// runs on the Wayland display of our own, X11 on SDL. False with a reason
// when that fails.
bool SetUpDisplay(std::string& error);

// A protected saver on a Wayland compositor that does not offer both wlroots'
// layer shell and its input inhibitor still asks for the password, but cannot
// keep everything out: says so once on standard error, naming what is missing.
void WarnWhenThePasswordCannotLock(HINSTANCE instance, const char* commandLine);
