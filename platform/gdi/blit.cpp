#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

using ColourLookup = std::array<BYTE, 256>;

struct DibLayout {
    int width;
    int height;         // rows, counted from the bottom
    std::size_t stride; // bytes per row, a multiple of 4
    int colours;        // entries in the colour table
    const BYTE* table;  // the colour table, biSize bytes into the header
};

// Only what the layer draws is accepted: 8-bit, uncompressed, bottom-up.
std::optional<DibLayout> ReadDibLayout(const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
        header.biBitCount != 8 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight <= 0)
        return std::nullopt;
    std::size_t stride = (static_cast<std::size_t>(header.biWidth) + 3) & ~std::size_t{3};
    int colours =
        header.biClrUsed == 0 || header.biClrUsed > 256 ? 256 : static_cast<int>(header.biClrUsed);
    return DibLayout{header.biWidth, header.biHeight, stride, colours,
                     reinterpret_cast<const BYTE*>(info) + header.biSize};
}

// Pixel value -> system entry, built once per call; values past the colour
// table show black.
ColourLookup BuildLookup(const DibLayout& dib, const DeviceContext& device, UINT colourUse)
{
    ColourLookup lookup{};
    const LogicalPalette* palette = PaletteOf(device.palette);
    for (int v = 0; v < dib.colours; ++v) {
        if (colourUse == DIB_PAL_COLORS) {
            WORD index;
            std::memcpy(&index, dib.table + v * sizeof(WORD), sizeof(WORD));
            lookup[v] = ShownSystemEntry(*palette, index);
        } else {
            RGBQUAD colour;
            std::memcpy(&colour, dib.table + v * sizeof(RGBQUAD), sizeof(RGBQUAD));
            lookup[v] = NearestStaticColour(colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
        }
    }
    return lookup;
}

// Eight pixels at a time, written with one 8-byte store: the plain loop of
// single byte stores takes about twice as long on a 1920 x 1080 picture.
void TranslateRow(const BYTE* source, BYTE* target, int count, const ColourLookup& lookup)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        BYTE out[8];
        for (int k = 0; k < 8; ++k)
            out[k] = lookup[source[i + k]];
        std::memcpy(target + i, out, 8);
    }
    for (; i < count; ++i)
        target[i] = lookup[source[i]];
}

void MarkWritten(Surface& surface, const Area& area)
{
    auto narrow = [](int value) { return static_cast<std::int16_t>(value); };
    surface.MarkDirty(
        RECT{narrow(area.left), narrow(area.top), narrow(area.right), narrow(area.bottom)});
}

std::optional<int> FillEntry(const DeviceContext& device, DWORD rop)
{
    switch (rop) {
    case BLACKNESS:
        return 0;
    case WHITENESS:
        return systemPaletteSize - 1;
    case PATCOPY:
        return BrushSystemIndex(device.brush);
    default:
        return std::nullopt;
    }
}

} // namespace

BOOL PatBlt(HDC dc, std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
            DWORD rop)
{
    DeviceContext* device = DeviceOf(dc);
    if (device == nullptr)
        return FALSE;
    std::optional<int> entry = FillEntry(*device, rop);
    if (!entry)
        return FALSE;
    if (*entry < 0) // the null brush
        return TRUE;
    // A negative width or height reaches left or up from the point.
    int left = device->origin.x + x;
    int top = device->origin.y + y;
    Area target{std::min(left, left + width), std::min(top, top + height),
                std::max(left, left + width), std::max(top, top + height)};
    Area area = Intersect(target, DrawableArea(*device));
    if (area.Empty())
        return TRUE;
    for (int row = area.top; row < area.bottom; ++row)
        std::memset(device->surface->Row(row) + area.left, *entry,
                    static_cast<std::size_t>(area.right - area.left));
    MarkWritten(*device->surface, area);
    return TRUE;
}

// The source rectangle is given from the bottom-left corner of the DIB:
// columns srcX.., rows srcY.. counted upwards, so DIB row srcY lands on the
// bottom line of the destination. `bits` holds the rows startScan..
// startScan + scanLines - 1.
std::int16_t SetDIBitsToDevice(HDC dc, std::int16_t x, std::int16_t y, std::int16_t width,
                               std::int16_t height, std::int16_t srcX, std::int16_t srcY,
                               UINT startScan, UINT scanLines, const void* bits,
                               const BITMAPINFO* info, UINT colourUse)
{
    DeviceContext* device = DeviceOf(dc);
    if (device == nullptr || bits == nullptr || info == nullptr || width <= 0 || height <= 0 ||
        (colourUse != DIB_PAL_COLORS && colourUse != DIB_RGB_COLORS))
        return 0;
    std::optional<DibLayout> dib = ReadDibLayout(info);
    if (!dib)
        return 0;

    // DIB rows and columns that the call copies.
    int firstRow = std::max({int{srcY}, int{startScan}, 0});
    int endRow = std::min({srcY + height, int{startScan} + scanLines, dib->height});
    int firstColumn = std::max(int{srcX}, 0);
    int endColumn = std::min(srcX + width, dib->width);
    if (firstRow >= endRow || firstColumn >= endColumn)
        return 0;

    // Destination row of DIB row r: bottom - r; of column c: left + c.
    int bottom = device->origin.y + y + srcY + height - 1;
    int left = device->origin.x + x - srcX;
    Area copied{left + firstColumn, bottom - (endRow - 1), left + endColumn, bottom - firstRow + 1};
    Area area = Intersect(copied, DrawableArea(*device));
    if (!area.Empty()) {
        ColourLookup lookup = BuildLookup(*dib, *device, colourUse);
        const BYTE* rows = static_cast<const BYTE*>(bits);
        for (int line = area.top; line < area.bottom; ++line) {
            std::size_t dibRow = static_cast<std::size_t>(bottom - line - startScan);
            const BYTE* source = rows + dibRow * dib->stride + (area.left - left);
            TranslateRow(source, device->surface->Row(line) + area.left, area.right - area.left,
                         lookup);
        }
        MarkWritten(*device->surface, area);
    }
    return static_cast<std::int16_t>(endRow - firstRow);
}
