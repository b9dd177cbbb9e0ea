// A window that another program hands over for the saver to draw in (an X11
// window of a screen saver framework or a preview pane). The fullscreen saver
// window shows in it, at its size, which it sets: it gets the picture only,
// the display selects its size changes and exposures, never its input,
// nothing is grabbed and the cursor is left alone, and its going away ends
// the loop as a close request does. Other windows show as on the desktop.
#pragma once

#include "platform/display/sdl/sdl_desktop.h"

#include <string>

// Makes X errors about the handed-over window mean that it has gone. Call
// before SDL's video starts, so that SDL keeps this handler to the end.
void CatchHostedWindowErrors();

class SdlHostedDisplay final : public SdlDesktopDisplay {
public:
    // SDL's view of the X window `window`, or of the display's root window
    // when `rootWindow`. Call after SDL's video has started.
    SdlHostedDisplay(std::unique_ptr<SdlProtocol> protocol, unsigned long window, bool rootWindow);
    ~SdlHostedDisplay() override;

    // False, with the reason, when the video driver is not X11, there is no
    // such window or SDL cannot draw into it.
    bool Usable(std::string& error) const;

    POINT ScreenSize() override;
    std::optional<POINT> CursorPosition() override { return std::nullopt; }
    bool ReadsPointer() override { return false; }
    std::vector<RECT> Monitors() override { return {}; }
    int ScaleAt(POINT) override { return 1; }
    void Present(HWND handle, const Surface& pixels, const SystemPalette& palette) override;
    void SetCursorShape(HCURSOR) override {}
    void WarpCursor(POINT) override {}

private:
    void OpenFullscreenViews(DisplayWindow& window, const SurfaceWindowInfo& info) override;
    void HandleScreenEvent(SDL_Event& event) override;
    void FollowMonitors() override {}
    bool DisplayJustWentAway() override;
    SDL_Window* AnyView() const override;
    POINT HostedScreenSize(int width, int height) const;

    SDL_Window* hostView_ = nullptr; // until the fullscreen window takes it
    std::string hostError_;
    bool hostGoneSeen_ = false;
};
