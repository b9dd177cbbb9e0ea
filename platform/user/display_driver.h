// The display driver interface: what the window manager asks of the display,
// and all it knows of it. A driver (platform/display/) shows the surfaces of
// top-level windows and feeds what the user does into the input source
// (platform/user/input.h). The headless display is the null driver.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/types.h"

#include <memory>
#include <optional>
#include <vector>

// A top-level window with a surface of its own on the display. Windows owned
// by a fullscreen window are not among them: they are composited into their
// owner's surface before it is presented.
struct SurfaceWindowInfo {
    HWND window = 0;
    HWND owner = 0;         // the owner's surface window, 0 for none
    const char* title = ""; // the window text; good for the call only
    RECT rect{};            // screen rectangle; its size is the surface's size
    // Where it shows: `rect` with each pixel a `scale` x `scale` block
    // (see ScaleAt), about the same centre, kept on its monitor.
    RECT shown{};
    int scale = 1;
    bool fullscreen = false; // covers the whole screen: shown over every monitor
    bool topmost = false;    // stays above every window that is not topmost
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // The size of the whole screen; asked once, when the backend is set.
    virtual POINT ScreenSize() = 0;
    // Where the pointer is; asked once, after the screen size. Nullopt: the
    // cursor stays where it was.
    virtual std::optional<POINT> CursorPosition() { return std::nullopt; }
    // False for a display that never reads the pointer (a window handed
    // over): the cursor is then off the screen, where no corner finds it.
    virtual bool ReadsPointer() { return true; }
    // The monitors' rectangles in screen coordinates, the primary first;
    // empty when the screen is one monitor.
    virtual std::vector<RECT> Monitors() { return {}; }
    // How many screen pixels a side each pixel of a window centred at that
    // point is shown as: the scale of the monitor there, 1 and up. The
    // fullscreen window is shown at 1 whatever this says.
    virtual int ScaleAt(POINT /*screenPoint*/) { return 1; }

    // A surface window is opened hidden, when its top-level window is made.
    virtual void OpenSurfaceWindow(const SurfaceWindowInfo& info) = 0;
    // Moved, resized or given a new title.
    virtual void UpdateSurfaceWindow(const SurfaceWindowInfo& info) = 0;
    virtual void ShowSurfaceWindow(HWND window, bool visible) = 0;
    virtual void CloseSurfaceWindow(HWND window) = 0;
    // The window became the active one: bring it to the front.
    virtual void RaiseSurfaceWindow(HWND /*window*/) {}

    // The window's pixels (system-palette indices) as they are now. Called
    // after messages are handled, only when something changed: `pixels` is
    // dirty (its dirtyRect says where) or `palette.version` moved on since
    // this window was last presented. The surface is marked clean afterwards.
    // Exposure of a surface window (uncovered, redrawn by a compositor) is the
    // backend's to serve from what it was last given: it never makes the
    // window repaint.
    virtual void Present(HWND window, const Surface& pixels, const SystemPalette& palette) = 0;

    // Feeds pending events into the input source and returns when at least
    // one came or the clock reads `untilTick` (nullopt: no time limit). A
    // tick that has already come means: take what is pending, do not wait.
    virtual void WaitForEvents(std::optional<DWORD> untilTick) = 0;

    // SetCursor: the shape over the application's windows; 0 hides it.
    virtual void SetCursorShape(HCURSOR /*cursor*/) {}
    // SetCursorPos moved the cursor (screen pixels as shown, already clipped).
    virtual void WarpCursor(POINT /*position*/) {}
};

// Replaces the backend and takes the screen size from it. Set it before the
// first window is made. Until one is set, a headless display of the current
// screen size serves.
void SetDisplayBackend(std::unique_ptr<DisplayBackend> backend);
DisplayBackend& TheDisplayBackend();

// Async-signal-safe: what a SIGINT/SIGTERM handler calls. The backend turns
// it into InputQuitRequest() at its next WaitForEvents.
void RequestCloseFromSignal();
// For backends: true once for each raised request.
bool TakeCloseRequestFromSignal();

// The headless display: no screen at all. Surfaces stay in memory, where
// tests and `record` read them; waiting is sleeping. A size of 0 keeps the
// current screen size. `scale`: the whole-pixel scale of its windows other
// than the fullscreen one, as on a monitor of many dots per inch.
std::unique_ptr<DisplayBackend> MakeHeadlessDisplay(std::int16_t width = 0, std::int16_t height = 0,
                                                    int scale = 1);
