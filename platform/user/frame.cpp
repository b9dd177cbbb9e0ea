// The frame and caption of top-level windows, in the era's look: a modal
// frame or a thin black line round the window, and a caption bar with the
// system-menu box at its left and a black line below it.
#include "platform/user/frame.h"

#include "platform/gdi/chrome.h"

#include <array>

namespace {

constexpr int maximumTitle = 256;

bool HasCaption(const FrameLayout& layout)
{
    return layout.caption.right > layout.caption.left && layout.caption.bottom > layout.caption.top;
}

// The caption's last row is the black line that parts it from the client.
RECT CaptionBarOf(const FrameLayout& layout)
{
    return MakeRect(layout.caption.left, layout.caption.top, layout.caption.right,
                    layout.caption.bottom - 1);
}

void PaintBorder(Painter& painter, const FrameLayout& layout, const RECT& whole, bool active)
{
    if (layout.frameWidth == 0) {
        return;
    }
    if (layout.thickFrame) {
        DrawModalFrame(painter, whole, layout.frameWidth, active);
        return;
    }
    for (int i = 0; i < layout.frameWidth; ++i) {
        painter.FrameRect(
            MakeRect(whole.left + i, whole.top + i, whole.right - i, whole.bottom - i),
            ChromeColour::Frame);
    }
}

void PaintCaption(Painter& painter, HWND window, const FrameLayout& layout, bool active)
{
    std::array<char, maximumTitle> title{};
    GetWindowText(window, title.data(), static_cast<std::int16_t>(title.size()));
    const bool systemMenu =
        (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_SYSMENU) != 0;
    const RECT bar = CaptionBarOf(layout);
    DrawCaptionBar(painter, bar, title.data(), active, systemMenu);
    painter.HorizontalLine(bar.left, bar.right, bar.bottom, ChromeColour::Frame);
}

} // namespace

RECT SystemMenuBoxOf(HWND window)
{
    const FrameLayout layout = FrameLayoutOf(window);
    const bool systemMenu =
        (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_SYSMENU) != 0;
    if (!HasCaption(layout) || !systemMenu) {
        return RECT{};
    }
    const RECT bar = CaptionBarOf(layout);
    return MakeRect(bar.left, bar.top, bar.left + (bar.bottom - bar.top), bar.bottom);
}

void DrawWindowFrame(HWND window)
{
    const FrameLayout layout = FrameLayoutOf(window);
    if (layout.frameWidth == 0 && !HasCaption(layout)) {
        return;
    }
    RECT outer{};
    GetWindowRect(window, &outer);
    const RECT whole = MakeRect(0, 0, outer.right - outer.left, outer.bottom - outer.top);
    const bool active = IsFrameActive(window) != FALSE;
    HDC dc = GetWindowDC(window);
    if (std::optional<Painter> painter = DevicePainter(dc)) {
        PaintBorder(*painter, layout, whole, active);
        if (HasCaption(layout)) {
            PaintCaption(*painter, window, layout, active);
        }
    }
    ReleaseDC(window, dc);
}
