/*
 * Turns what a display or the user says about pixel density into a whole scale, except that
 * XftDpiOf returns the plain dots per inch for ScaleOfDpi to convert.
 */
#include "platform/display/display_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int ScaleOfFactor(double factor)
{
    // NaN and infinity have no meaningful lround result, so they are caught before it.
    if (!std::isfinite(factor))
        return 1;
    // Halves round away from zero: 1.5 gives 2, 1.25 gives 1, and 0.4 gives 0, which is raised to
    // 1.
    return static_cast<int>(std::clamp(std::lround(factor), 1L, long{largestDisplayScale}));
}

int ScaleOfDpi(double dotsPerInch)
{
    return ScaleOfFactor(dotsPerInch / 96.0);
}

std::optional<int> ScaleOfText(const char* text)
{
    // Exactly one digit passes, so "02" and "2 " are refused.
    if (text == nullptr || text[0] < '1' || text[0] > '9' || text[1] != '\0')
        return std::nullopt;
    int scale = text[0] - '0';
    if (scale > largestDisplayScale)
        return std::nullopt;
    return scale;
}

std::optional<double> XftDpiOf(const std::string& resources)
{
    const std::string name = "Xft.dpi:";
    for (std::size_t at = 0; at < resources.size();) {
        std::size_t end = resources.find('\n', at);
        if (end == std::string::npos)
            end = resources.size();
        if (resources.compare(at, name.size(), name) == 0) {
            std::string value = resources.substr(at + name.size(), end - at - name.size());
            char* rest = nullptr;
            double dpi = std::strtod(value.c_str(), &rest);
            // Blanks may follow the number; after "96x" the search goes on with the next line.
            bool onlyBlanks = std::strspn(rest, " \t") == std::strlen(rest);
            if (rest != value.c_str() && onlyBlanks && dpi > 0 && std::isfinite(dpi))
                return dpi;
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<int> ScaleChosenByUser()
{
    const char* chosen = std::getenv("NIMBREL_SCALE");
    if (chosen == nullptr || chosen[0] == '\0')
        return std::nullopt;
    std::optional<int> scale = ScaleOfText(chosen);
    if (!scale)
        std::fprintf(stderr, "nimbrel: NIMBREL_SCALE takes a whole number 1..%d, not \"%s\"\n",
                     largestDisplayScale, chosen);
    return scale;
}
