// A painter over an indexed surface: an origin, a clip rectangle, and the
// few figures that the layer's windows and controls are made of. Every
// coordinate is relative to the painter's origin; nothing is drawn outside
// the clip rectangle or the surface.
#pragma once

#include "platform/gdi/surface.h"

#include <optional>

// The 20 static colours of the system palette, by index.
namespace StaticColour {
constexpr BYTE Black = 0;
constexpr BYTE DarkRed = 1;
constexpr BYTE DarkGreen = 2;
constexpr BYTE DarkYellow = 3;
constexpr BYTE DarkBlue = 4;
constexpr BYTE DarkMagenta = 5;
constexpr BYTE DarkCyan = 6;
constexpr BYTE LightGrey = 7; // 0xC0C0C0, the face of buttons
constexpr BYTE MoneyGreen = 8;
constexpr BYTE SkyBlue = 9;
constexpr BYTE Cream = 246;
constexpr BYTE MediumGrey = 247;
constexpr BYTE DarkGrey = 248; // 0x808080, shadows and disabled text
constexpr BYTE Red = 249;
constexpr BYTE Green = 250;
constexpr BYTE Yellow = 251;
constexpr BYTE Blue = 252;
constexpr BYTE Magenta = 253;
constexpr BYTE Cyan = 254;
constexpr BYTE White = 255;
} // namespace StaticColour

// A small picture of palette indices, `width` pixels per row, top row first.
// Pixels equal to `transparent` (when it is 0..255) are left as they are.
struct IndexedImage {
    std::int16_t width = 0;
    std::int16_t height = 0;
    const BYTE* pixels = nullptr;
    int transparent = -1;
};

class Painter {
public:
    // Paints the whole surface, origin at its top-left corner.
    explicit Painter(Surface& surface);
    // `origin` and `clip` are in surface coordinates.
    Painter(Surface& surface, POINT origin, RECT clip);

    // A painter whose origin is the top-left corner of `area` (local
    // coordinates) and whose clip is this one's cut down to `area`.
    Painter Within(const RECT& area) const;
    // Cuts the clip rectangle down to `area` (local coordinates).
    void IntersectClip(const RECT& area);
    // The clip rectangle in local coordinates; empty when nothing shows.
    RECT ClipRect() const;
    Surface& Target() const { return *surface; }

    void SetPixel(int x, int y, BYTE colour);
    // The pixel at a local point, or -1 outside the clip.
    int GetPixel(int x, int y) const;
    // Fills left <= x < right, top <= y < bottom.
    void FillRect(const RECT& area, BYTE colour);
    void FillRect(int left, int top, int right, int bottom, BYTE colour);
    // Pixels x0 <= x < x1 on row y; y0 <= y < y1 in column x.
    void HorizontalLine(int x0, int x1, int y, BYTE colour);
    void VerticalLine(int x, int y0, int y1, BYTE colour);
    // A one-pixel frame just inside `area`.
    void FrameRect(const RECT& area, BYTE colour);
    // Every other pixel of the frame just inside `area` inverted (index
    // XOR 0xFF, which swaps each static colour with its complement), so
    // that drawing it twice takes it away again.
    void DottedFocusRect(const RECT& area);
    void Blit(int x, int y, const IndexedImage& image);

private:
    // A surface rectangle cut to the clip; empty rectangles have
    // right <= left or bottom <= top.
    RECT ToClippedSurface(int left, int top, int right, int bottom) const;
    void InvertPixel(int x, int y);

    Surface* surface;
    POINT origin;
    RECT clip; // surface coordinates, inside the surface
};

RECT MakeRect(int left, int top, int right, int bottom);
RECT IntersectRects(const RECT& a, const RECT& b);
bool RectContains(const RECT& area, int x, int y);

// A painter with a device context's surface, origin and clip; none for a
// handle that is not a device context or a device without pixels.
std::optional<Painter> DevicePainter(HDC dc);
