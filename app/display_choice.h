// The display the program runs on: NIMBREL_DISPLAY=headless|sdl forces one;
// otherwise a real display when one is reachable, else the headless one.
#pragma once

#include <string>

enum class DisplayKind { Headless, Sdl };

// The choice for the environment given (the values of NIMBREL_DISPLAY,
// DISPLAY and WAYLAND_DISPLAY; null when unset). False with a reason for
// a forced choice that cannot be had.
bool ChooseDisplay(const char* forced, const char* x11, const char* wayland, DisplayKind& kind,
                   std::string& error);

// Chooses from the environment and sets the display backend up.
bool SetUpDisplay(std::string& error);
