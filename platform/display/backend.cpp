/*
 * Keeps the display backend in use and a flag for a close request raised by a signal.
 */
#include "platform/display/backend.h"

#include "platform/display/headless.h"
#include "platform/user/input.h"

#include <csignal>

namespace {

struct DisplayRecord {
    std::unique_ptr<DisplayBackend> backend;
};

DisplayRecord display;

// A signal handler may portably write a volatile sig_atomic_t, which is why this is no bool.
volatile std::sig_atomic_t closeRequestedBySignal = 0;

} // namespace

void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    display.backend = std::move(backend);
    if (display.backend) {
        POINT size = display.backend->ScreenSize();
        SetScreenSize(size.x, size.y);
        if (std::optional<POINT> cursor = display.backend->CursorPosition())
            InputCursorPlaced(cursor->x, cursor->y);
    }
}

DisplayBackend& TheDisplayBackend()
{
    // Without a backend, also after null was set, the first use makes the headless one.
    if (!display.backend)
        display.backend = MakeHeadlessDisplay();
    return *display.backend;
}

void RequestCloseFromSignal()
{
    closeRequestedBySignal = 1;
}

bool TakeCloseRequestFromSignal()
{
    if (closeRequestedBySignal == 0)
        return false;
    // Clearing the flag reports a request once; several signals before this call count as one.
    closeRequestedBySignal = 0;
    return true;
}
