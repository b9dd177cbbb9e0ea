// What a backend shows: a surface's system indices turned into 32-bit
// XRGB8888 pixels (0x00RRGGBB in a native 32-bit word) through the system
// palette, one table look-up per pixel.
#pragma once

#include "platform/gdi/surface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

using XrgbTable = std::array<std::uint32_t, systemPaletteSize>;

// Made again whenever the palette's version has moved on.
XrgbTable MakeXrgbTable(const SystemPalette& palette);

// A driver's table for the palette it last showed, made again only when the
// palette's version moves on.
class XrgbTableCache {
public:
    const XrgbTable& For(const SystemPalette& palette)
    {
        if (!made_ || version_ != palette.version) {
            table_ = MakeXrgbTable(palette);
            version_ = palette.version;
            made_ = true;
        }
        return table_;
    }
    const XrgbTable& Table() const { return table_; }
    std::uint32_t Version() const { return version_; }

private:
    XrgbTable table_{};
    std::uint32_t version_ = 0;
    bool made_ = false;
};

// What a present of the surface shows again: all of it when the window does
// not show it as last presented (`presented` false) or the palette moved on
// since, else only the part that changed; nothing when nothing did.
inline std::optional<RECT> AreaToPresent(const Surface& pixels, const SystemPalette& palette,
                                         bool presented, std::uint32_t presentedPaletteVersion)
{
    if (!presented || presentedPaletteVersion != palette.version)
        return RECT{0, 0, pixels.width, pixels.height};
    if (!pixels.dirty)
        return std::nullopt;
    return pixels.dirtyRect;
}

// Converts `area` of the surface (clipped to it) into `target`, an image of
// the surface's size whose rows start `pitchBytes` apart.
void ConvertToXrgb(const Surface& surface, const XrgbTable& table, const RECT& area,
                   std::uint32_t* target, std::size_t pitchBytes);
// The same into an image of a part of the surface, whose top-left pixel
// shows surface point `origin`; `area` must lie inside that part.
void ConvertToXrgb(const Surface& surface, const XrgbTable& table, const RECT& area, POINT origin,
                   std::uint32_t* target, std::size_t pitchBytes);
// The same with each pixel shown as a `scale` x `scale` block: surface point
// p lands at (p - origin) * scale of the image.
void ConvertToXrgbInBlocks(const Surface& surface, const XrgbTable& table, const RECT& area,
                           POINT origin, int scale, std::uint32_t* target, std::size_t pitchBytes);
