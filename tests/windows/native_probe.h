// Windows' own view of the driver's windows, in plain types, for the tests
// of the Windows display (which include the layer, whose names are Windows'
// own): windows of this process standing in for another program's, and what
// Windows says of a window.
#pragma once

#include "platform/display/windows/native_windows.h"

#include <cstdint>
#include <vector>

std::uintptr_t MakeProbeWindow(int width, int height);
void ResizeProbeWindow(std::uintptr_t window, int width, int height);
void DestroyProbeWindow(std::uintptr_t window);

std::vector<std::uintptr_t> ChildWindowsOf(std::uintptr_t window);
// The visible top-level windows of this process, other than probe windows.
std::vector<std::uintptr_t> DriverWindows();
// In the parent's client coordinates for a child, on the desktop otherwise.
NativeRect PlaceOf(std::uintptr_t window);
bool IsEnabled(std::uintptr_t window);
bool IsTopmost(std::uintptr_t window);
std::uintptr_t OwnerOf(std::uintptr_t window);
// A left click at a point of the window's client area, posted to it.
void PostClick(std::uintptr_t window, int x, int y);
// The colour shown at a point of the window's client area, 0xRRGGBB.
std::uint32_t ShownColour(std::uintptr_t window, int x, int y);
