// Small surfaces for painting tests, shown as text: one character a pixel.
#pragma once

#include "platform/gdi/painter.h"

#include <string>
#include <vector>

// '.' white, 'K' black, 'g' light grey, 'd' dark grey, 'B' blue, 'R' red,
// 'Y' yellow, '?' anything else.
inline char PixelLetter(BYTE index)
{
    switch (index) {
    case StaticColour::White:
        return '.';
    case StaticColour::Black:
        return 'K';
    case StaticColour::LightGrey:
        return 'g';
    case StaticColour::DarkGrey:
        return 'd';
    case StaticColour::Blue:
        return 'B';
    case StaticColour::Red:
        return 'R';
    case StaticColour::Yellow:
        return 'Y';
    default:
        return '?';
    }
}

inline std::vector<std::string> PictureOf(const Surface& surface)
{
    std::vector<std::string> rows;
    for (int y = 0; y < surface.height; ++y) {
        std::string row;
        for (int x = 0; x < surface.width; ++x) {
            row += PixelLetter(surface.Row(y)[x]);
        }
        rows.push_back(row);
    }
    return rows;
}

inline void MakeWhiteSurface(Surface& surface, int width, int height)
{
    surface.Resize(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    surface.pixels.assign(surface.pixels.size(), StaticColour::White);
    surface.MarkClean();
}

inline int CountPixels(const Surface& surface, const RECT& area, BYTE colour)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += surface.Row(y)[x] == colour ? 1 : 0;
        }
    }
    return count;
}
