// The monitors the saver's fullscreen window covers: the protocol's own
// (RandR's on X11, which SDL 2 does not follow when they change), else SDL's
// displays.
#pragma once

#include "platform/display/sdl/sdl_protocol.h"

#include <SDL.h>

#include <vector>

struct MonitorLayout {
    std::vector<SDL_Rect> monitors; // the primary first
    std::vector<bool> sdlDisplays;  // SDL has a display of exactly that rectangle
    std::vector<int> scales;        // the whole-pixel scale of each (display_scale.h)
    SDL_Rect desktop{};             // all of them, clamped to 16-bit sizes
};

MonitorLayout CurrentMonitorLayout(SdlProtocol& protocol);
bool SameMonitors(const MonitorLayout& a, const MonitorLayout& b);
