// The whole-pixel scale at which the dialogs are shown on a monitor of many
// dots per inch: each of their pixels a block of N x N, N a whole number so
// that their pixels stay sharp.
#pragma once

#include <optional>
#include <string>

constexpr int largestDisplayScale = 8;

// 96 dots per inch is 1; the nearest whole number, at least 1 (and at most
// the largest scale).
int ScaleOfDpi(double dotsPerInch);
// A factor (a compositor's fractional scale, 1.5 or 1.75) to the nearest
// whole number, at least 1.
int ScaleOfFactor(double factor);

// A whole number 1..largestDisplayScale, as GDK_SCALE and NIMBREL_SCALE
// give it; nothing for anything else.
std::optional<int> ScaleOfText(const char* text);

// The value of Xft.dpi in the text of the X resources (RESOURCE_MANAGER).
std::optional<double> XftDpiOf(const std::string& resources);

// NIMBREL_SCALE, which overrides what the display says. A value that is no
// scale is left out, with one line on standard error saying so.
std::optional<int> ScaleChosenByUser();
