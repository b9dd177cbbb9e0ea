// The SDL display on the desktop: each top-level window an SDL window of its
// own, the fullscreen saver window one borderless window per monitor that
// holds the keyboard and the pointer, SDL's events fed into the input source.
#pragma once

#include "platform/display/sdl/sdl_events.h"
#include "platform/display/sdl/sdl_hold.h"
#include "platform/display/sdl/sdl_layout.h"
#include "platform/display/sdl/sdl_protocol.h"
#include "platform/gdi/present.h"
#include "platform/user/display_driver.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

class SdlDesktopDisplay : public DisplayBackend {
public:
    // Takes SDL's video, started, and quits it when it goes.
    explicit SdlDesktopDisplay(std::unique_ptr<SdlProtocol> protocol);
    SdlDesktopDisplay(const SdlDesktopDisplay&) = delete;
    SdlDesktopDisplay& operator=(const SdlDesktopDisplay&) = delete;
    ~SdlDesktopDisplay() override;

    POINT ScreenSize() override;
    std::optional<POINT> CursorPosition() override;
    bool ReadsPointer() override { return true; }
    std::vector<RECT> Monitors() override;
    int ScaleAt(POINT screenPoint) override;
    void OpenSurfaceWindow(const SurfaceWindowInfo& info) override;
    void UpdateSurfaceWindow(const SurfaceWindowInfo& info) override;
    void ShowSurfaceWindow(HWND handle, bool visible) override;
    void CloseSurfaceWindow(HWND handle) override;
    void RaiseSurfaceWindow(HWND handle) override;
    void Present(HWND handle, const Surface& pixels, const SystemPalette& palette) override;
    void WaitForEvents(std::optional<DWORD> untilTick) override;
    void SetCursorShape(HCURSOR cursor) override;
    void WarpCursor(POINT position) override;

protected:
    // An SDL window that shows (a part of) a surface window.
    struct View {
        SDL_Window* window = nullptr;
        POINT part{};        // the surface point that the SDL window's top-left pixel shows
        bool hosted = false; // another program's window (sdl_hosted.h), not ours
        SDL_Rect monitor{};  // for a view of a fullscreen window: the monitor it covers
    };

    struct DisplayWindow {
        HWND handle = 0;
        bool fullscreen = false;
        int scale = 1; // each surface pixel shown as a scale x scale block
        RECT rect{};   // where its views were made, for a fullscreen window
        std::vector<View> views;
        bool presented = false; // the views show the surface as it was last presented
        std::uint32_t presentedPaletteVersion = 0;
        bool visible = false; // as the window layer last asked, whatever the window manager did
    };

    struct Located {
        DisplayWindow* window = nullptr;
        View* view = nullptr;
    };

    // The views of a fullscreen window: one borderless window per monitor.
    virtual void OpenFullscreenViews(DisplayWindow& window, const SurfaceWindowInfo& info);
    // Each event of a batch, before the window events and the input source
    // see it: what concerns the screen as a whole.
    virtual void HandleScreenEvent(SDL_Event& event);
    // The monitors may have changed: the screen and the fullscreen windows
    // follow them.
    virtual void FollowMonitors();
    // True once, when what the display shows in has gone: the loop ends.
    virtual bool DisplayJustWentAway() { return false; }

    // One of the display's SDL windows, to wait on its connection; null
    // when there is none.
    virtual SDL_Window* AnyView() const;

    Located Locate(Uint32 windowId);
    const SDL_Rect& Desktop() const { return desktop_; }
    static std::int16_t ToInt16(int value);

private:
    DisplayWindow* Find(HWND handle);
    std::optional<SdlEventTarget> TargetOf(Uint32 windowId);
    bool TakeEvent(SDL_Event& event, bool beforeWait);
    SdlProtocol::Wait WaitForDisplay(std::int32_t timeoutMs);
    void HandleEvents(SDL_Event& first);
    void PlaceMotionOnScreen(SDL_MouseMotionEvent& motion);
    void HandleWindowEvent(const SDL_Event& event);
    bool ViewsOnMonitors(const DisplayWindow& window) const;
    void RemakeFullscreenViews(DisplayWindow& window, const SurfaceWindowInfo& info);
    void OpenOwnWindow(DisplayWindow& window, const SurfaceWindowInfo& info);
    void HoldInput(DisplayWindow& window, bool hold);
    void Focus(DisplayWindow& window);
    void ShowView(const View& view, bool fullscreen);
    void HideViews(DisplayWindow& window);
    void DestroyViews(DisplayWindow& window);

    std::unique_ptr<SdlProtocol> protocol_; // chosen once, for SDL's video driver
    SdlDesktopHold hold_;
    HWND held_ = 0; // the fullscreen window whose views hold the desktop
    MonitorLayout layout_;
    SDL_Rect desktop_;
    std::optional<int> scaleChosen_; // NIMBREL_SCALE
    std::vector<DisplayWindow> windows_;
    XrgbTableCache tables_;
    SdlEventFeed events_;
    std::optional<Uint64> displayLookedAt_; // SDL's milliseconds
    Uint64 displayReadAt_ = 0;
};
