/*
 * Puts the layer's surface windows on the real desktop by translating the layer's calls and types
 * into the plain ones of the native functions. Window calls go out as a native state or an id, and
 * Present converts palette pixels to XRGB in the window's own buffer before showing them. User
 * actions come back only while WaitForEvents runs, through a sink that passes them to the input
 * source. When a host window is given, its client area stands in for the screen, and the pointer,
 * monitor and scale answers change to match.
 */
#include "platform/display/windows/windows_display.h"

#include "platform/display/display_scale.h"
#include "platform/display/windows/native_windows.h"
#include "platform/gdi/present.h"
#include "platform/kernel/clock.h"
#include "platform/user/input.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

std::uintptr_t IdOf(HWND window)
{
    return static_cast<std::uintptr_t>(window);
}

NativeRect NativeOf(const RECT& rect)
{
    return NativeRect{rect.left, rect.top, rect.right, rect.bottom};
}

// Builds the full state afresh for both opening and updating, so the two calls cannot disagree on
// how a field is translated.
NativeWindowState NativeStateOf(const SurfaceWindowInfo& info)
{
    NativeWindowState wanted;
    wanted.id = IdOf(info.window);
    wanted.owner = IdOf(info.owner);
    // A std::string must not be built from a null pointer, so a missing title becomes an empty
    // one.
    wanted.title = info.title ? info.title : "";
    wanted.rect = NativeOf(info.rect);
    wanted.shown = NativeOf(info.shown);
    wanted.scale = info.scale;
    // A fullscreen window is made topmost even when the layer did not ask for it.
    wanted.topmost = info.topmost || info.fullscreen;
    wanted.fullscreen = info.fullscreen;
    return wanted;
}

// Receives events synchronously from inside NativeWaitForEvents and forwards them one by one,
// holding no state of its own.
class InputFeed : public NativeEventSink {
public:
    void KeyDown(unsigned virtualKey) override { InputKeyDown(virtualKey); }
    void KeyUp(unsigned virtualKey) override { InputKeyUp(virtualKey); }
    void Character(char character) override { InputChar(character); }
    void MouseMove(int x, int y) override
    {
        InputMouseMove(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
    void MouseButton(int button, bool down) override
    {
        // Any number other than 0 or 1 counts as the middle button.
        InputMouseButton(button == 0   ? MouseButton::Left
                         : button == 1 ? MouseButton::Right
                                       : MouseButton::Middle,
                         down);
    }
    void CloseRequest(std::uintptr_t id) override { InputCloseRequest(static_cast<HWND>(id)); }
    void AppDeactivated() override { InputDeactivateApp(); }
    void ScreenChanged(int width, int height) override
    {
        InputScreenResized(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    }
    void DpiChanged() override { InputScalesChanged(); }
};

// Clamps instead of wrapping, so a width of 40000 becomes 32767 and not a negative number.
std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

class WindowsDisplay : public DisplayBackend {
public:
    explicit WindowsDisplay(const WindowsDisplayOptions& options)
        : hosted_(options.hostWindow != 0), scaleChosen_(ScaleChosenByUser())
    {
        // The order matters: awareness has to come before any window, and the host must be
        // registered before HostSize can measure it.
        NativeBecomeDpiAware();
        NativeUseGivenWindows(options.hostWindow, options.ownerWindow);
        if (hosted_)
            hostSize_ = HostSize();
    }

    POINT ScreenSize() override
    {
        if (hosted_)
            return hostSize_;
        int width = 0;
        int height = 0;
        NativeScreenSize(width, height);
        return POINT{ToInt16(width), ToInt16(height)};
    }

    std::optional<POINT> CursorPosition() override
    {
        if (hosted_)
            return std::nullopt;
        int x = 0;
        int y = 0;
        NativeCursorPosition(x, y);
        return POINT{ToInt16(x), ToInt16(y)};
    }

    bool ReadsPointer() override { return !hosted_; }

    std::vector<RECT> Monitors() override
    {
        std::vector<RECT> monitors;
        if (hosted_)
            return monitors;
        std::vector<NativeRect> native = NativeMonitors();
        // A single monitor is reported as an empty list, the same answer as when hosted; only two
        // or more are listed.
        if (native.size() < 2)
            return monitors;
        for (const NativeRect& r : native)
            monitors.push_back(
                RECT{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                     static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)});
        return monitors;
    }

    // The monitor's dots per inch, 96 being 1; the preview's window shows
    // the saver only, at its own pixels.
    int ScaleAt(POINT screenPoint) override
    {
        if (hosted_)
            return 1;
        // A scale chosen by the user wins over the monitor's on every monitor.
        return scaleChosen_.value_or(ScaleOfDpi(NativeDpiAt(screenPoint.x, screenPoint.y)));
    }

    void OpenSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        NativeOpenWindow(NativeStateOf(info));
    }
    void UpdateSurfaceWindow(const SurfaceWindowInfo& info) override
    {
        NativeUpdateWindow(NativeStateOf(info));
    }
    void ShowSurfaceWindow(HWND window, bool visible) override
    {
        NativeShowWindow(IdOf(window), visible);
    }
    void CloseSurfaceWindow(HWND window) override
    {
        NativeCloseWindow(IdOf(window));
        // Forgetting the version makes a later window with the same handle start with a whole
        // conversion.
        shownVersions.erase(window);
    }
    void RaiseSurfaceWindow(HWND window) override { NativeRaiseWindow(IdOf(window)); }

    void Present(HWND window, const Surface& pixels, const SystemPalette& palette) override
    {
        const XrgbTable& table = tables.For(palette);
        // A new palette changes every pixel; otherwise only the dirty part.
        const RECT whole{0, 0, pixels.width, pixels.height};
        auto shown = shownVersions.find(window);
        // A window with no entry has not been presented yet, so it counts as having a new palette
        // and is converted whole.
        const bool newPalette = shown == shownVersions.end() || shown->second != palette.version;
        const RECT area = newPalette || !pixels.dirty ? whole : pixels.dirtyRect;
        // The buffer covers the whole window, so converting only `area` leaves the other pixels as
        // earlier calls wrote them. The stride passed below is in bytes: 640 pixels give 2560.
        std::uint32_t* target = NativeWindowPixels(IdOf(window), pixels.width, pixels.height);
        ConvertToXrgb(pixels, table, area, target,
                      static_cast<std::size_t>(pixels.width) * sizeof(std::uint32_t));
        NativePresent(IdOf(window), NativeOf(area));
        shownVersions[window] = palette.version;
    }

    void WaitForEvents(std::optional<DWORD> untilTick) override
    {
        // No deadline leaves this at -1, which waits without limit.
        int timeout = -1;
        if (ClockIsVirtual()) {
            timeout = 0; // the virtual clock moves only when told to
        } else if (untilTick) {
            // Unsigned subtraction read as signed survives the tick counter's wrap: a deadline of
            // 0x10 at tick 0xFFFFFFF0 gives 32 ms. A deadline already past comes out negative and
            // becomes 0, which still handles waiting messages.
            const auto left = static_cast<std::int32_t>(*untilTick - GetTickCount());
            timeout = left > 0 ? left : 0;
        }
        NativeWaitForEvents(timeout, feed);
        // Checked after the events are handed over; the host's size is followed only when no quit
        // is requested in this pass.
        if (TakeCloseRequestFromSignal() || GivenWindowJustWent())
            InputQuitRequest();
        else if (hosted_)
            FollowHostSize();
    }

    void SetCursorShape(HCURSOR cursor) override
    {
        // Only zero or non-zero counts here: zero hides the pointer, and the shape itself is not
        // passed on.
        if (!hosted_)
            NativeHideCursor(cursor == 0);
    }
    void WarpCursor(POINT position) override
    {
        if (!hosted_)
            NativeWarpCursor(position.x, position.y);
    }

private:
    // The preview window's client size, but never more than the desktop's:
    // a window may be far larger than anything that can be seen of it.
    static POINT HostSize()
    {
        int width = 0;
        int height = 0;
        NativeHostSize(width, height);
        int desktopWidth = 0;
        int desktopHeight = 0;
        NativeScreenSize(desktopWidth, desktopHeight);
        // A preview 5000 wide on a 1920 desktop counts as 1920.
        return POINT{ToInt16(std::min(width, desktopWidth)),
                     ToInt16(std::min(height, desktopHeight))};
    }

    // The saver's window follows the preview window's size, and the saver
    // starts anew at it.
    void FollowHostSize()
    {
        POINT size = HostSize();
        if (size.x == hostSize_.x && size.y == hostSize_.y)
            return;
        // Stored before it is reported, so ScreenSize already gives the new size and the next wait
        // sees no change.
        hostSize_ = size;
        InputScreenResized(size.x, size.y);
    }

    // True once, when the preview window or the dialogs' owner has gone.
    bool GivenWindowJustWent()
    {
        // The flag is tested first, so once the loss has been reported the windows are not asked
        // about again.
        if (givenGoneSeen_ || !NativeGivenWindowGone())
            return false;
        givenGoneSeen_ = true;
        return true;
    }

    bool hosted_;
    std::optional<int> scaleChosen_; // NIMBREL_SCALE
    // Set only when hosted; otherwise it stays zero and unread.
    POINT hostSize_{};
    bool givenGoneSeen_ = false;
    InputFeed feed;
    XrgbTableCache tables;
    // The palette version each window was last presented with.
    std::map<HWND, std::uint32_t> shownVersions;
};

} // namespace

// Construction already sets DPI awareness and registers the given windows, so call this before
// opening any window.
std::unique_ptr<DisplayBackend> MakeWindowsDisplay(const WindowsDisplayOptions& options)
{
    return std::make_unique<WindowsDisplay>(options);
}
