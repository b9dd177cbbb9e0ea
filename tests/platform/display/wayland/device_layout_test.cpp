/*
 * Checks how DevicePlaces turns outputs placed in a logical layout, each with its own scale, into
 * rectangles in device pixels. One test compares exact places written out as text; the other takes
 * a more tangled layout and checks properties that must hold for it: the scaled widths, and that
 * no two places overlap.
 */
#include "platform/display/wayland/device_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each place ends in a semicolon and a space, the last one too, so the expected strings end that
// way as well.
std::string Text(const std::vector<RECT>& places)
{
    std::string text;
    for (const RECT& r : places)
        text += std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                std::to_string(r.right) + "," + std::to_string(r.bottom) + "; ";
    return text;
}

bool Overlap(const RECT& a, const RECT& b)
{
    // Right and bottom edges are exclusive, so places that merely touch do not overlap: one ending
    // at 1280 and one starting at 1280 fail the strict comparison.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(DeviceLayout, EachOutputGetsItsDevicePixelsEdgeToEdgeWithItsNeighbours)
{
    struct Case {
        const char* name;
        std::vector<LogicalOutput> outputs;
        const char* places;
    };
    // In the row of scales 2 and 1 the first output becomes 640 * 2 = 1280 wide, so its neighbour
    // moves from 640 to 1280 and ends at 1280 + 1920 = 3200. A layout with negative positions is
    // shifted so that its places start at 0, 0.
    const Case cases[] = {
        {"one at scale 2", {{0, 0, 640, 360, 2}}, "0,0 1280,720; "},
        {"a row of scales 2 and 1",
         {{0, 0, 640, 360, 2}, {640, 0, 1920, 1080, 1}},
         "0,0 1280,720; 1280,0 3200,1080; "},
        {"the row the other way round",
         {{0, 0, 1920, 1080, 1}, {1920, 0, 640, 360, 2}},
         "0,0 1920,1080; 1920,0 3200,720; "},
        {"a column: the scale-1 output leaves a gap beside it",
         {{0, 0, 640, 360, 1}, {0, 360, 640, 360, 2}},
         "0,0 640,360; 0,360 1280,1080; "},
        {"a layout left of and above 0, 0",
         {{-640, -360, 640, 360, 2}, {0, 0, 640, 360, 1}},
         "0,0 1280,720; 1280,720 1920,1080; "},
        {"scale 0 counts as 1", {{0, 0, 640, 360, 0}}, "0,0 640,360; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(DevicePlaces(c.outputs)), c.places) << c.name;
}

// Outputs that do not overlap in the layout do not in device pixels either,
// however their scales differ.
TEST(DeviceLayout, OutputsApartInTheLayoutStayApart)
{
    const std::vector<LogicalOutput> outputs{{0, 0, 800, 600, 1},
                                             {800, 0, 640, 360, 3},
                                             {0, 600, 400, 300, 2},
                                             {400, 600, 1000, 200, 1},
                                             {1440, 100, 300, 300, 2}};
    std::vector<RECT> places = DevicePlaces(outputs);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Places come back in the order of the outputs, which lets index i stand for the same
        // output in both lists.
        EXPECT_EQ(places[i].right - places[i].left, outputs[i].width * outputs[i].scale);
        for (std::size_t j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(Overlap(places[i], places[j])) << i << " and " << j;
    }
}

} // namespace
