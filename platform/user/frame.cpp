// A plain frame: the border or dialog frame in one colour and the caption bar
// in another, darker while the window is active.
#include "platform/user/frame.h"

#include "platform/gdi/gdi.h"

namespace {

void FillBox(HDC dc, int left, int top, int right, int bottom)
{
    PatBlt(dc, static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
           static_cast<std::int16_t>(right - left), static_cast<std::int16_t>(bottom - top),
           PATCOPY);
}

} // namespace

void DrawWindowFrame(HWND window)
{
    FrameLayout layout = FrameLayoutOf(window);
    bool hasCaption = layout.caption.right > layout.caption.left;
    if (layout.frameWidth == 0 && !hasCaption)
        return;
    RECT whole{};
    GetWindowRect(window, &whole);
    int width = whole.right - whole.left;
    int height = whole.bottom - whole.top;
    int frame = layout.frameWidth;
    HDC dc = GetWindowDC(window);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(layout.thickFrame ? LTGRAY_BRUSH : BLACK_BRUSH));
    FillBox(dc, 0, 0, width, frame);
    FillBox(dc, 0, height - frame, width, height);
    FillBox(dc, 0, frame, frame, height - frame);
    FillBox(dc, width - frame, frame, width, height - frame);
    if (hasCaption) {
        SelectObject(dc, GetStockObject(IsFrameActive(window) ? DKGRAY_BRUSH : GRAY_BRUSH));
        FillBox(dc, layout.caption.left, layout.caption.top, layout.caption.right,
                layout.caption.bottom);
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
}
