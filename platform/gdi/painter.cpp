/*
 * Turns drawing calls in local coordinates into palette indices stored in an 8-bit surface. Fills,
 * lines, frames and image copies pass through ToClippedSurface, which adds the origin and cuts to
 * the clip, while GetPixel and InvertPixel do both for a single point. The clip starts inside the
 * surface and can only shrink, and the row accesses rely on that instead of checking the surface's
 * bounds. What was written is then reported through MarkDirty in surface coordinates.
 */
#include "platform/gdi/painter.h"

#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <cstring>

// Narrows without a range check: 40000 would come out as -25536, so figures that may be far off
// have to be clamped first.
RECT MakeRect(int left, int top, int right, int bottom)
{
    return RECT{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

// Rectangles that don't meet give right <= left or bottom <= top: 0..10 with 20..30 gives left 20,
// right 10. Further cuts keep such a result empty, since left only grows and right only shrinks.
RECT IntersectRects(const RECT& a, const RECT& b)
{
    return MakeRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom));
}

namespace {

bool RectIsEmpty(const RECT& area)
{
    return area.right <= area.left || area.bottom <= area.top;
}

} // namespace

bool RectContains(const RECT& area, int x, int y)
{
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

Painter::Painter(Surface& target)
    : Painter(target, POINT{0, 0}, MakeRect(0, 0, target.width, target.height))
{
}

// The surface's size is read only here, so a painter must not be used after its surface has been
// made smaller.
Painter::Painter(Surface& target, POINT start, RECT area)
    : surface(&target), origin(start),
      clip(IntersectRects(area, MakeRect(0, 0, target.width, target.height)))
{
}

Painter Painter::Within(const RECT& area) const
{
    Painter inner = *this;
    // The clip is cut before the origin moves, because `area` is in the old coordinates. With
    // origin 10 and area.left 5 both end at 15; the other order would put the clip's left edge at
    // 20.
    inner.IntersectClip(area);
    inner.origin.x = static_cast<std::int16_t>(origin.x + area.left);
    inner.origin.y = static_cast<std::int16_t>(origin.y + area.top);
    return inner;
}

void Painter::IntersectClip(const RECT& area)
{
    clip = IntersectRects(clip, MakeRect(area.left + origin.x, area.top + origin.y,
                                         area.right + origin.x, area.bottom + origin.y));
}

RECT Painter::ClipRect() const
{
    // An empty clip may have its edges crossed, so callers get one plain zero rectangle instead.
    if (RectIsEmpty(clip)) {
        return RECT{};
    }
    return MakeRect(clip.left - origin.x, clip.top - origin.y, clip.right - origin.x,
                    clip.bottom - origin.y);
}

RECT Painter::ToClippedSurface(int left, int top, int right, int bottom) const
{
    // Clamped before narrowing, so that far-off figures cannot wrap round.
    auto fit = [](int value) { return std::clamp(value, -32768, 32767); };
    RECT area = MakeRect(fit(left + origin.x), fit(top + origin.y), fit(right + origin.x),
                         fit(bottom + origin.y));
    return IntersectRects(area, clip);
}

void Painter::SetPixel(int x, int y, BYTE colour)
{
    FillRect(x, y, x + 1, y + 1, colour);
}

int Painter::GetPixel(int x, int y) const
{
    int sx = x + origin.x;
    int sy = y + origin.y;
    // This test also keeps the row and column inside the pixel array.
    if (!RectContains(clip, sx, sy)) {
        return -1;
    }
    return surface->Row(sy)[sx];
}

void Painter::FillRect(const RECT& area, BYTE colour)
{
    FillRect(area.left, area.top, area.right, area.bottom, colour);
}

void Painter::FillRect(int left, int top, int right, int bottom, BYTE colour)
{
    RECT area = ToClippedSurface(left, top, right, bottom);
    if (RectIsEmpty(area)) {
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        // One byte is one pixel, so a row's span is a single memset; `area` already includes the
        // origin.
        std::memset(surface->Row(y) + area.left, colour,
                    static_cast<std::size_t>(area.right - area.left));
    }
    surface->MarkDirty(area);
}

void Painter::HorizontalLine(int x0, int x1, int y, BYTE colour)
{
    FillRect(x0, y, x1, y + 1, colour);
}

void Painter::VerticalLine(int x, int y0, int y1, BYTE colour)
{
    FillRect(x, y0, x + 1, y1, colour);
}

void Painter::FrameRect(const RECT& area, BYTE colour)
{
    if (RectIsEmpty(area)) {
        return;
    }
    // The horizontal lines own the corners and the vertical ones fill the rows between. In an area
    // one pixel high the vertical spans are empty and FillRect drops them.
    HorizontalLine(area.left, area.right, area.top, colour);
    HorizontalLine(area.left, area.right, area.bottom - 1, colour);
    VerticalLine(area.left, area.top + 1, area.bottom - 1, colour);
    VerticalLine(area.right - 1, area.top + 1, area.bottom - 1, colour);
}

void Painter::InvertPixel(int x, int y)
{
    int sx = x + origin.x;
    int sy = y + origin.y;
    if (!RectContains(clip, sx, sy)) {
        return;
    }
    BYTE& pixel = surface->Row(sy)[sx];
    pixel = static_cast<BYTE>(pixel ^ 0xFF);
    surface->MarkDirty(MakeRect(sx, sy, sx + 1, sy + 1));
}

void Painter::DottedFocusRect(const RECT& area)
{
    if (RectIsEmpty(area)) {
        return;
    }
    // Dots on the pixels whose coordinates add up to an even number, so the
    // pattern runs on unbroken round the corners.
    int last = area.right - 1;
    int bottom = area.bottom - 1;
    for (int x = area.left; x <= last; ++x) {
        if ((x + area.top) % 2 == 0) {
            InvertPixel(x, area.top);
        }
        // A pixel inverted twice is back where it began, so in an area one row high the bottom
        // edge is skipped; the loop below does the same for a single column.
        if (bottom != area.top && (x + bottom) % 2 == 0) {
            InvertPixel(x, bottom);
        }
    }
    // Starts and stops one row short of the corners, which the first loop has already handled.
    for (int y = area.top + 1; y < bottom; ++y) {
        if ((area.left + y) % 2 == 0) {
            InvertPixel(area.left, y);
        }
        if (last != area.left && (last + y) % 2 == 0) {
            InvertPixel(last, y);
        }
    }
}

void Painter::Blit(int x, int y, const IndexedImage& image)
{
    RECT area = ToClippedSurface(x, y, x + image.width, y + image.height);
    if (RectIsEmpty(area) || image.pixels == nullptr) {
        return;
    }
    // How much of the image was cut off at the left and top: with x = -3, origin 0 and a clip from
    // 0, copying starts at image column 3.
    int imageLeft = area.left - (x + origin.x);
    int imageTop = area.top - (y + origin.y);
    for (int row = area.top; row < area.bottom; ++row) {
        const BYTE* from = image.pixels +
                           static_cast<std::size_t>(imageTop + row - area.top) * image.width +
                           imageLeft;
        BYTE* to = surface->Row(row) + area.left;
        for (int column = 0; column < area.right - area.left; ++column) {
            // The default of -1 equals no byte, so such an image is copied whole.
            if (from[column] != image.transparent) {
                to[column] = from[column];
            }
        }
    }
    surface->MarkDirty(area);
}

std::optional<Painter> DevicePainter(HDC dc)
{
    const DeviceContext* device = DeviceOf(dc);
    if (device == nullptr || device->surface == nullptr) {
        return std::nullopt;
    }
    return Painter(*device->surface, device->origin, device->clip);
}
