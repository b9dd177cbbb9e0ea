// Device contexts, logical palettes, blits and fills.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/types.h"

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

#pragma pack(push, 2)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD PATCOPY = 0x00F00021;

constexpr std::int16_t HORZRES = 8;
constexpr std::int16_t VERTRES = 10;
constexpr std::int16_t BITSPIXEL = 12;
constexpr std::int16_t RASTERCAPS = 38;
constexpr std::int16_t SIZEPALETTE = 104;
constexpr std::int16_t NUMRESERVED = 106;
constexpr std::int16_t RC_PALETTE = 0x0100;

constexpr std::int16_t WHITE_BRUSH = 0;
constexpr std::int16_t LTGRAY_BRUSH = 1;
constexpr std::int16_t GRAY_BRUSH = 2;
constexpr std::int16_t DKGRAY_BRUSH = 3;
constexpr std::int16_t BLACK_BRUSH = 4;
constexpr std::int16_t NULL_BRUSH = 5;
constexpr std::int16_t DEFAULT_PALETTE = 15;

HGDIOBJ GetStockObject(std::int16_t object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // brushes; palettes go through SelectPalette
BOOL DeleteObject(HGDIOBJ object);
BOOL UnrealizeObject(HGDIOBJ object);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);

std::int16_t GetDeviceCaps(HDC dc, std::int16_t index);

BOOL PatBlt(HDC dc, std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
            DWORD rop);
std::int16_t SetDIBitsToDevice(HDC dc, std::int16_t x, std::int16_t y, std::int16_t width,
                               std::int16_t height, std::int16_t srcX, std::int16_t srcY,
                               UINT startScan, UINT scanLines, const void* bits,
                               const BITMAPINFO* info, UINT colourUse);

// The layer's own: a device context drawing into `target` with its origin
// at `origin` and clipped to `clip` (surface coordinates). user/ makes the
// DCs of windows with it; tests may make one on a surface of their own.
HDC CreateDeviceContext(Surface* target, POINT origin, RECT clip);
void DestroyDeviceContext(HDC dc);
// The window a DC draws in moved or changed size: its origin and clip too.
void MoveDeviceContext(HDC dc, POINT origin, RECT clip);
Surface* DeviceSurface(HDC dc);
