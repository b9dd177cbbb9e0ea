/*
 * Keeps the process's one screen, its size and its system palette, and tracks which part of a
 * surface has changed. MarkDirty gathers changes into a single bounding rectangle until MarkClean
 * empties it. Colour matching works on the fixed table of static colours and not on the live
 * palette, so its answers do not depend on what palettes have been realized.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/gdi_internal.h"

#include <algorithm>

namespace {

// The 20 colours that every palette on the screen shares: the first ten sit
// in entries 0..9, the last ten in entries 246..255.
constexpr std::array<PALETTEENTRY, staticColoursLow + staticColoursHigh> staticColours{{
    {0x00, 0x00, 0x00, 0}, // black
    {0x80, 0x00, 0x00, 0}, // dark red
    {0x00, 0x80, 0x00, 0}, // dark green
    {0x80, 0x80, 0x00, 0}, // dark yellow
    {0x00, 0x00, 0x80, 0}, // dark blue
    {0x80, 0x00, 0x80, 0}, // dark magenta
    {0x00, 0x80, 0x80, 0}, // dark cyan
    {0xC0, 0xC0, 0xC0, 0}, // light grey
    {0xC0, 0xDC, 0xC0, 0}, // money green
    {0xA6, 0xCA, 0xF0, 0}, // sky blue
    {0xFF, 0xFB, 0xF0, 0}, // cream
    {0xA0, 0xA0, 0xA4, 0}, // medium grey
    {0x80, 0x80, 0x80, 0}, // dark grey
    {0xFF, 0x00, 0x00, 0}, // red
    {0x00, 0xFF, 0x00, 0}, // green
    {0xFF, 0xFF, 0x00, 0}, // yellow
    {0x00, 0x00, 0xFF, 0}, // blue
    {0xFF, 0x00, 0xFF, 0}, // magenta
    {0x00, 0xFF, 0xFF, 0}, // cyan
    {0xFF, 0xFF, 0xFF, 0}, // white
}};

// Entries 10..245 keep their zero value, which is black; static colour 10 goes to entry 246.
constexpr SystemPalette StartingSystemPalette()
{
    SystemPalette palette;
    for (int k = 0; k < static_cast<int>(staticColours.size()); ++k)
        palette.entries[StaticColourIndex(k)] = staticColours[k];
    return palette;
}

struct Screen {
    std::int16_t width = 640;
    std::int16_t height = 480;
    SystemPalette palette = StartingSystemPalette();
};

// Constant initialization makes the palette ready before any start-up code runs; the default
// logical palette is built from it during start-up.
constinit Screen screen;

int Square(int value)
{
    return value * value;
}

} // namespace

void Surface::Resize(std::int16_t newWidth, std::int16_t newHeight)
{
    width = std::max<std::int16_t>(newWidth, 0);
    height = std::max<std::int16_t>(newHeight, 0);
    // The old picture is not kept: every pixel becomes index 0, and the whole surface counts as
    // changed.
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    dirty = true;
    dirtyRect = RECT{0, 0, width, height};
}

void Surface::MarkDirty(const RECT& area)
{
    RECT clipped{std::max<std::int16_t>(area.left, 0), std::max<std::int16_t>(area.top, 0),
                 std::min(area.right, width), std::min(area.bottom, height)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return;
    // A surface can be dirty with an empty rectangle, as a new one is. Joining that 0,0,0,0 would
    // stretch the result to the top-left corner.
    bool hadArea = dirty && dirtyRect.left < dirtyRect.right && dirtyRect.top < dirtyRect.bottom;
    if (hadArea) {
        // The union covers the gap as well: columns 10..20 and 50..60 become 10..60.
        clipped.left = std::min(clipped.left, dirtyRect.left);
        clipped.top = std::min(clipped.top, dirtyRect.top);
        clipped.right = std::max(clipped.right, dirtyRect.right);
        clipped.bottom = std::max(clipped.bottom, dirtyRect.bottom);
    }
    dirtyRect = clipped;
    dirty = true;
}

void Surface::MarkClean()
{
    dirty = false;
    dirtyRect = RECT{};
}

void SetScreenSize(std::int16_t width, std::int16_t height)
{
    // A size that is not positive is ignored and the earlier one stays.
    if (width <= 0 || height <= 0)
        return;
    screen.width = width;
    screen.height = height;
}

std::int16_t ScreenWidth()
{
    return screen.width;
}

std::int16_t ScreenHeight()
{
    return screen.height;
}

SystemPalette& TheSystemPalette()
{
    return screen.palette;
}

void ResetSystemPalette()
{
    // The fresh palette starts at version 0, so the count is carried over and raised; otherwise a
    // holder of an older number could miss the change.
    std::uint32_t version = screen.palette.version;
    screen.palette = StartingSystemPalette();
    screen.palette.version = version + 1;
    // The reset has cleared the taken flags, so logical palettes must drop their claims too, or a
    // later release would blacken entries that another palette has taken since.
    ForgetRealizations();
}

BYTE NearestStaticColour(BYTE red, BYTE green, BYTE blue)
{
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int k = 0; k < static_cast<int>(staticColours.size()); ++k) {
        const PALETTEENTRY& c = staticColours[k];
        int distance = Square(c.peRed - red) + Square(c.peGreen - green) + Square(c.peBlue - blue);
        // The strict comparison keeps the first of equals: 0x404040 is 12288 from both black and
        // dark grey, and black wins.
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return StaticColourIndex(best);
}
