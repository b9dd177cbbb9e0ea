// What the files of gdi/ share beyond the public API.
#pragma once

#include "platform/gdi/gdi.h"

struct DeviceContext {
    Surface* surface = nullptr; // null: a device without pixels
    POINT origin{};
    RECT clip{};
    HPALETTE palette = 0;
    HBRUSH brush = 0;
};

// A rectangle in int, for arithmetic that must not wrap at 16 bits.
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
};

Area Intersect(const Area& a, const Area& b);

// The live device context of a handle, or null.
DeviceContext* DeviceOf(HDC dc);
// Where drawing on a device may land, in surface coordinates: its clip
// within its surface; empty for a device without pixels.
Area DrawableArea(const DeviceContext& device);
bool SelectedIntoAnyDevice(HPALETTE palette);

// Stock objects have fixed handles.
HGDIOBJ StockHandle(std::int16_t object);
bool IsBrush(HGDIOBJ object);
// The system entry a brush paints with; -1 for the null brush.
int BrushSystemIndex(HBRUSH brush);
