// The password prompt's caption in a screenshot of any display: the rows
// whose longest run of the caption's blue is long, and the widest such run.
#pragma once

#include <algorithm>
#include <cstdint>

struct Caption {
    int left = 1 << 30;
    int right = -1;
    int top = -1; // -1: no caption
    int bottom = -1;
};

// `Shot` has width, height and At(x, y) as 0x00RRGGBB; a row counts where
// its run is `shortestRun` pixels or more.
template <typename Shot> Caption CaptionOf(const Shot& shot, int shortestRun)
{
    Caption caption;
    for (int y = 0; y < shot.height; ++y) {
        int bestStart = 0;
        int bestLength = 0;
        for (int x = 0; x < shot.width;) {
            int start = x;
            while (x < shot.width && shot.At(x, y) == 0x0000FFu)
                ++x;
            if (x - start > bestLength) {
                bestStart = start;
                bestLength = x - start;
            }
            x = std::max(x, start + 1);
        }
        if (bestLength < shortestRun)
            continue;
        if (caption.top < 0)
            caption.top = y;
        caption.bottom = y + 1;
        caption.left = std::min(caption.left, bestStart);
        caption.right = std::max(caption.right, bestStart + bestLength);
    }
    return caption;
}
