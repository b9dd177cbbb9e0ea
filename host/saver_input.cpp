#include "host/saver_input.h"

#include "host/password.h"
#include "host/saver_host.h"

SaverInputRecord SaverInput{};

namespace {

// A movement closes the saver once the cursor is this far from the anchor,
// counted as the sum of the horizontal and vertical distances.
constexpr std::int16_t closingDistance = 4;

std::int16_t Distance16(std::int16_t a, std::int16_t b)
{
    auto difference = static_cast<std::int16_t>(a - b);
    return difference < 0 ? static_cast<std::int16_t>(-difference) : difference;
}

LRESULT AttemptClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A trigger while the prompt is up, or after the saver agreed to close,
    // is swallowed.
    if (SaverInput.closeInProgress != 0)
        return 0;
    SaverInput.closeInProgress = 1;
    if (CheckUnlock(SaverHost.SaverWindowHandle)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        SaverInput.closeInProgress = 0;
        SetFocus(hwnd);
        if (message == WM_MOUSEMOVE)
            SaverInput.mouseAnchorSet = 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT MouseMoved(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SaverInput.mouseAnchorSet == 0) {
        GetCursorPos(&SaverInput.mouseAnchor);
        SaverInput.mouseAnchorSet = 1;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    auto distance = static_cast<std::int16_t>(Distance16(cursor.x, SaverInput.mouseAnchor.x) +
                                              Distance16(cursor.y, SaverInput.mouseAnchor.y));
    if (distance < closingDistance)
        return DefWindowProc(hwnd, message, wParam, lParam);
    return AttemptClose(hwnd, message, wParam, lParam);
}

// Moves the cursor one pixel up and to the right of where it was pressed,
// or up and to the left when the screen edge stopped the first move on
// both axes.
void NudgeCursor()
{
    POINT pressed{};
    GetCursorPos(&pressed);
    auto right = static_cast<std::int16_t>(pressed.x + 1);
    auto below = static_cast<std::int16_t>(pressed.y + 1);
    SetCursorPos(right, below);
    POINT reached{};
    GetCursorPos(&reached);
    std::int16_t x = right;
    if (reached.x != right && reached.y != below)
        x = static_cast<std::int16_t>(pressed.x - 1);
    SetCursorPos(x, static_cast<std::int16_t>(pressed.y - 1));
}

bool IgnoredSystemCommand(WPARAM command)
{
    return command == SC_SCREENSAVE || command == SC_CLOSE;
}

} // namespace

LRESULT SaverBaseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            return MouseMoved(hwnd, message, wParam, lParam);
        break;
    case WM_SETCURSOR:
        SetCursor(0);
        break;
    case WM_NCACTIVATE:
        // The saver keeps the activation, except for its own unlock prompt.
        if (wParam == 0 && SaverInput.closeInProgress == 0)
            return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return AttemptClose(hwnd, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (IgnoredSystemCommand(wParam))
            return 0;
        break;
    case WM_MOUSEMOVE:
        return MouseMoved(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        return AttemptClose(hwnd, message, wParam, lParam);
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
