#include "platform/display/wayland/device_layout.h"

#include <algorithm>

namespace {

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

// One axis of the layout: each output's logical start and length there.
struct Span {
    int start = 0;
    int length = 0;
    int scale = 1;
};

// The device coordinate of each span's start, the lowest start at 0.
std::vector<int> DeviceStarts(const std::vector<Span>& spans)
{
    std::vector<int> edges;
    for (const Span& span : spans) {
        edges.push_back(span.start);
        edges.push_back(span.start + span.length);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // The device coordinate of each edge: the stretches below it, each as
    // long as the largest scale of the spans over it makes it.
    std::vector<int> deviceEdges(edges.size(), 0);
    for (std::size_t i = 1; i < edges.size(); ++i) {
        int scale = 1;
        for (const Span& span : spans) {
            if (span.start <= edges[i - 1] && span.start + span.length >= edges[i])
                scale = std::max(scale, span.scale);
        }
        deviceEdges[i] = deviceEdges[i - 1] + (edges[i] - edges[i - 1]) * scale;
    }
    std::vector<int> starts;
    for (const Span& span : spans) {
        auto edge = std::lower_bound(edges.begin(), edges.end(), span.start);
        starts.push_back(deviceEdges[static_cast<std::size_t>(edge - edges.begin())]);
    }
    return starts;
}

} // namespace

std::vector<RECT> DevicePlaces(const std::vector<LogicalOutput>& outputs)
{
    std::vector<Span> across;
    std::vector<Span> down;
    for (const LogicalOutput& output : outputs) {
        int scale = std::max(output.scale, 1);
        across.push_back(Span{output.x, output.width, scale});
        down.push_back(Span{output.y, output.height, scale});
    }
    std::vector<int> lefts = DeviceStarts(across);
    std::vector<int> tops = DeviceStarts(down);
    std::vector<RECT> places;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        int scale = std::max(outputs[i].scale, 1);
        places.push_back(RECT{ToInt16(lefts[i]), ToInt16(tops[i]),
                              ToInt16(lefts[i] + outputs[i].width * scale),
                              ToInt16(tops[i] + outputs[i].height * scale)});
    }
    return places;
}
