/*
 * Holds the one display backend in use and the close request raised by a signal. Installing a
 * backend passes on its screen size first and then its cursor; asking for one when none is set
 * makes a headless display. Replacing the backend destroys the old one, so references to it must
 * not be kept.
 */
#include "platform/user/display_driver.h"

#include "platform/user/input.h"

#include <csignal>

namespace {

struct DisplayRecord {
    std::unique_ptr<DisplayBackend> backend;
};

DisplayRecord Display;

volatile std::sig_atomic_t closeRequestedBySignal = 0;

} // namespace

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    Display.backend = std::move(backend);
    if (Display.backend) {
        POINT size = Display.backend->ScreenSize();
        SetScreenSize(size.x, size.y);
        if (std::optional<POINT> cursor = Display.backend->CursorPosition())
            InputCursorPlaced(cursor->x, cursor->y);
        if (!Display.backend->ReadsPointer())
            InputNoPointer();
    }
}

DisplayBackend& TheDisplayBackend()
{
    if (!Display.backend)
        Display.backend = MakeHeadlessDisplay();
    return *Display.backend;
}

void RequestCloseFromSignal()
{
    closeRequestedBySignal = 1;
}

bool TakeCloseRequestFromSignal()
{
    if (closeRequestedBySignal == 0)
        return false;
    // Signals that arrive before the request is taken merge into one.
    closeRequestedBySignal = 0;
    return true;
}
