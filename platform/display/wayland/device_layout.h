// The outputs' parts of the screen in device pixels. The compositor lays its
// outputs out in logical units, each output `scale` device pixels a unit; the
// saver's screen is in device pixels, so that the cloud has each output's
// full resolution. Along each axis the logical layout is stretched, stretch
// by stretch, by the largest scale among the outputs that span it: outputs
// in a row or a column stay edge to edge, none overlaps another, and an
// output of a smaller scale beside a larger one leaves a gap of screen that
// no output shows.
#pragma once

#include "platform/types.h"

#include <vector>

struct LogicalOutput {
    int x = 0; // the place and size in the compositor's layout
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
};

// Each output's part of the screen, in the same order, the screen's top-left
// corner at 0, 0: width x scale by height x scale device pixels.
std::vector<RECT> DevicePlaces(const std::vector<LogicalOutput>& outputs);
