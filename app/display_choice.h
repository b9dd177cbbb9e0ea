// The display the program runs on: NIMBREL_DISPLAY=headless|sdl forces one;
// otherwise a real display when one is reachable, else the headless one.
#pragma once

#include "platform/display/backend.h"

#include <string>

enum class DisplayKind { Headless, Sdl };

// The choice for the environment given (the values of NIMBREL_DISPLAY,
// DISPLAY and WAYLAND_DISPLAY; null when unset). False with a reason for
// a forced choice that cannot be had.
bool ChooseDisplay(const char* forced, const char* x11, const char* wayland, DisplayKind& kind,
                   std::string& error);

// The backend of that kind: the SDL display, or the headless one when SDL
// cannot reach a display, which is an error (in `error`) only when `forced`.
std::unique_ptr<DisplayBackend> MakeDisplayBackend(DisplayKind kind, bool forced, std::string& error);

// Chooses from the environment and sets the display backend up. False with a
// reason when a forced choice cannot be had (the program then exits with 2).
bool SetUpDisplay(std::string& error);
