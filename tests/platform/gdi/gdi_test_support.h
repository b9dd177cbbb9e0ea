// Small helpers shared by the GDI tests.
#pragma once

#include "platform/gdi/gdi.h"

#include <vector>

// A LOGPALETTE with room for a whole palette.
struct PaletteBuffer {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256]{};

    const LOGPALETTE* Get() const { return reinterpret_cast<const LOGPALETTE*>(this); }
};

// Entry i gets a colour of its own (no two entries alike, none black) and the given flags.
inline PaletteBuffer DistinctPalette(int count, BYTE flags)
{
    PaletteBuffer buffer;
    buffer.palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i)
        buffer.palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i + 1), static_cast<BYTE>(255 - i),
                                             static_cast<BYTE>(i * 7), flags};
    return buffer;
}

inline bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}
