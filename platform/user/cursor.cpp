// The cursor's position and shape, the stock cursors and icons, and the
// mouse capture.
#include "platform/user/display_driver.h"
#include "platform/user/window_internal.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stock cursors and icons have their resource number as their handle.
constexpr WORD firstStockIcon = 32512; // IDI_APPLICATION
constexpr WORD lastStockIcon = 32516;  // IDI_ASTERISK
constexpr WORD arrowCursor = 32512;    // IDC_ARROW
constexpr WORD ibeamCursor = 32513;    // IDC_IBEAM

struct CursorStateRecord {
    POINT position{};
    HCURSOR shape = 0;
};

CursorStateRecord CursorState;

POINT ClippedToScreen(int x, int y)
{
    return POINT{static_cast<std::int16_t>(std::clamp(x, 0, std::max(ScreenWidth() - 1, 0))),
                 static_cast<std::int16_t>(std::clamp(y, 0, std::max(ScreenHeight() - 1, 0)))};
}

} // namespace

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    *point = CursorState.position;
    return TRUE;
}

void SetCursorPos(std::int16_t x, std::int16_t y)
{
    CursorState.position = ClippedToScreen(x, y);
    TheDisplayBackend().WarpCursor(ShownPixelOf(CursorState.position));
}

void MoveCursorTo(int x, int y)
{
    CursorState.position = ClippedToScreen(x, y);
}

void MoveCursorOffScreen()
{
    CursorState.position = POINT{INT16_MIN, INT16_MIN};
}

HCURSOR SetCursor(HCURSOR shape)
{
    HCURSOR previous = CursorState.shape;
    CursorState.shape = shape;
    if (shape != previous)
        TheDisplayBackend().SetCursorShape(shape);
    return previous;
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, const char* name)
{
    if (!IsIntResource(name))
        return 0;
    WORD id = ResourceId(name);
    return id == arrowCursor || id == ibeamCursor ? id : 0;
}

// The module holds no icons: only the stock ones load.
HICON LoadIcon(HINSTANCE /*instance*/, const char* name)
{
    if (!IsIntResource(name))
        return 0;
    WORD id = ResourceId(name);
    return id >= firstStockIcon && id <= lastStockIcon ? id : 0;
}

HWND SetCapture(HWND window)
{
    HWND previous = WindowManager.capture;
    WindowManager.capture = WindowOf(window) != nullptr ? window : 0;
    return previous;
}

void ReleaseCapture()
{
    WindowManager.capture = 0;
}

HWND GetCapture()
{
    return WindowManager.capture;
}

void ResetCursorState()
{
    CursorState = CursorStateRecord{};
}
