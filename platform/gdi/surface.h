// An 8-bit surface whose pixels are system-palette indices, and the screen
// with its 256-entry system palette. Backends present or encode these.
#pragma once

#include "platform/gdi/pixel_memory.h"
#include "platform/types.h"

#include <array>
#include <vector>

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

constexpr int systemPaletteSize = 256;
constexpr int staticColoursLow = 10;                                     // entries 0..9
constexpr int staticColoursHigh = 10;                                    // entries 246..255
constexpr int firstFreeEntry = staticColoursLow;                         // 10
constexpr int lastFreeEntry = systemPaletteSize - staticColoursHigh - 1; // 245

// The system entry of static colour k, 0..19.
constexpr BYTE StaticColourIndex(int k)
{
    return static_cast<BYTE>(k < staticColoursLow ? k : k + lastFreeEntry + 1 - staticColoursLow);
}

// Top-down rows of system indices.
using SurfacePixels = std::vector<BYTE, PixelAllocator<BYTE>>;

struct Surface {
    std::int16_t width = 0;
    std::int16_t height = 0;
    SurfacePixels pixels; // rows of `width`
    bool dirty = true;    // pixels changed since the last present
    RECT dirtyRect{};     // what changed, when dirty

    void Resize(std::int16_t newWidth, std::int16_t newHeight);
    BYTE* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const BYTE* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    void MarkDirty(const RECT& area);
    void MarkClean();
};

struct SystemPalette {
    std::array<PALETTEENTRY, systemPaletteSize> entries{};
    std::array<bool, systemPaletteSize> taken{}; // free entry in use by a realized palette
    std::uint32_t version = 0;                   // grows at every change of an entry
};

// The one screen of the process.
void SetScreenSize(std::int16_t width, std::int16_t height);
std::int16_t ScreenWidth();
std::int16_t ScreenHeight();
SystemPalette& TheSystemPalette();
void ResetSystemPalette(); // back to the 20 static colours, every free entry black
// The system entry of the static colour nearest to a colour (lowest entry on a tie).
BYTE NearestStaticColour(BYTE red, BYTE green, BYTE blue);
