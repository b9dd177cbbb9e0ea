// The stock icons that the layer draws itself: the exclamation mark in a
// yellow disc and the stop sign, a white cross in a red disc.
#include "platform/gdi/chrome.h"

#include <cstdlib>

namespace {

// Distances are measured in half pixels from the icon's centre, between
// pixels 15 and 16, so that the figures come out symmetric.
constexpr int outerRadius = 30; // the disc, 15 pixels
constexpr int innerRadius = 28; // inside its black rim

int HalfX(int x)
{
    return 2 * x + 1 - iconSize;
}

bool InDisc(int x, int y, int radius)
{
    int dx = HalfX(x);
    int dy = HalfX(y);
    return dx * dx + dy * dy <= radius * radius;
}

// The exclamation mark: a bar narrowing toward its foot and a round dot.
bool InExclamationMark(int x, int y)
{
    int dx = std::abs(HalfX(x));
    if (y >= 6 && y <= 19) {
        return dx <= (y <= 14 ? 4 : 2);
    }
    if (y >= 22 && y <= 25) {
        bool corner = (y == 22 || y == 25) && dx > 2;
        return dx <= 4 && !corner;
    }
    return false;
}

// The cross: two bars five half pixels wide along the diagonals.
bool InCross(int x, int y)
{
    int dx = HalfX(x);
    int dy = HalfX(y);
    if (std::abs(dx) > 16 || std::abs(dy) > 16) {
        return false;
    }
    return std::abs(dx - dy) <= 3 || std::abs(dx + dy) <= 3;
}

void PaintDiscIcon(Painter& painter, int left, int top, BYTE disc, BYTE mark,
                   bool (*inMark)(int x, int y))
{
    for (int y = 0; y < iconSize; ++y) {
        for (int x = 0; x < iconSize; ++x) {
            if (!InDisc(x, y, outerRadius)) {
                continue;
            }
            BYTE colour = StaticColour::Black;
            if (InDisc(x, y, innerRadius)) {
                colour = inMark(x, y) ? mark : disc;
            }
            painter.SetPixel(left + x, top + y, colour);
        }
    }
}

} // namespace

void DrawStockIcon(Painter& painter, int x, int y, StockIcon icon)
{
    switch (icon) {
    case StockIcon::Exclamation:
        PaintDiscIcon(painter, x, y, StaticColour::Yellow, StaticColour::Black, InExclamationMark);
        break;
    case StockIcon::Hand:
        PaintDiscIcon(painter, x, y, StaticColour::Red, StaticColour::White, InCross);
        break;
    }
}
