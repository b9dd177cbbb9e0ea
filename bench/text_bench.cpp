// What the dialog font costs once its glyphs are cached: a label, a wrapped
// paragraph as the help viewer lays it out, and a whole push button.
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* paragraph =
    "To change the password, first type the current one in the Old Password box. The boxes "
    "for the new password become available; type the new password in both, and then choose OK.";

void BM_PaintLabel(benchmark::State& state)
{
    Surface surface;
    surface.Resize(200, 20);
    Painter painter(surface);
    for (auto _ : state) {
        PaintText(painter, MakeRect(0, 0, 200, 20), "&Retype New Password:", 0,
                  StaticColour::Black);
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_PaintLabel);

void BM_MeasureWrappedParagraph(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureText(paragraph, TEXT_WORDWRAP | TEXT_NOPREFIX, 300));
    }
}
BENCHMARK(BM_MeasureWrappedParagraph);

void BM_DrawPushButton(benchmark::State& state)
{
    Surface surface;
    surface.Resize(80, 24);
    Painter painter(surface);
    for (auto _ : state) {
        DrawPushButton(painter, MakeRect(0, 0, 80, 24), "Cancel",
                       ButtonLook{.isDefault = true, .focused = true});
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_DrawPushButton);

} // namespace
