/*
 * Checks how WholeOutputScale reduces an output's scale to a whole number. Each case fills a
 * WaylandOutput by hand, with no compositor involved, and compares the result with the expected
 * scale.
 */
#include "platform/display/wayland/wayland_connection.h"

#include <gtest/gtest.h>

namespace {

// Stands in for an xdg-output description: only its presence is looked at.
zxdg_output_v1* const described = reinterpret_cast<zxdg_output_v1*>(1);

struct ScaleCase {
    const char* what;
    int modeWidth, modeHeight; // the output's own pixels
    int width, height;         // its size in the layout
    int announced;             // wl_output's scale
    bool withDescription;
    int expected;
};

TEST(WaylandOutputScale, AFractionalScaleRoundsToTheNearestWholeNumber)
{
    // The scale follows from the mode size over the layout size: 2560 / 2048 = 1.25 gives 1, and
    // 2.5 gives 3. In the rounded case 640 / 427 falls just below 1.5 while 360 / 240 is exactly
    // 1.5, and 2 is expected. A turned output pairs 3840 with the layout height of 1920. Without a
    // description or a mode the announced scale counts, with 0 taken as 1.
    const ScaleCase cases[] = {
        {"scale 1", 1920, 1080, 1920, 1080, 1, true, 1},
        {"scale 2", 3840, 2160, 1920, 1080, 2, true, 2},
        {"1.25, announced as 2", 2560, 1440, 2048, 1152, 2, true, 1},
        {"1.5, its layout size rounded", 640, 360, 427, 240, 2, true, 2},
        {"1.75", 3360, 1890, 1920, 1080, 2, true, 2},
        {"2.5, announced as 3", 3200, 1800, 1280, 720, 3, true, 3},
        {"turned a quarter", 3840, 2160, 1080, 1920, 2, true, 2},
        {"no description: wl_output's own", 3840, 2160, 3840, 2160, 2, false, 2},
        {"no mode yet", 0, 0, 1920, 1080, 2, true, 2},
        {"announced 0", 1920, 1080, 1920, 1080, 0, false, 1},
    };
    for (const ScaleCase& c : cases) {
        WaylandOutput output;
        output.modeWidth = c.modeWidth;
        output.modeHeight = c.modeHeight;
        output.width = c.width;
        output.height = c.height;
        output.announcedScale = c.announced;
        output.description = c.withDescription ? described : nullptr;
        EXPECT_EQ(WholeOutputScale(output), c.expected) << c.what;
    }
}

} // namespace
