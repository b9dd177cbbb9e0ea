// What the Windows driver's own files share: its windows, each shown by one
// view or more (a window of Windows each), and the driver's state. Only the
// files that call Windows include it.
#pragma once

#include "platform/display/windows/native_windows.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

struct NativeView {
    HWND handle = nullptr;
    POINT part{}; // the surface's pixel at the view's top-left corner
    RECT place{}; // where it is on the desktop (in the parent, for a child)
};

struct NativeWindow {
    NativeWindowState state;
    std::vector<NativeView> views;
    bool visible = false;
    bool disablesOwner = false; // the given owner is disabled while it is open
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // XRGB, top row first
};

struct NativeDisplayRecord {
    bool classRegistered = false;
    bool cursorHidden = false;
    HWND host = nullptr;  // the preview window given by another program
    HWND owner = nullptr; // the owner given for the dialogs
    bool givenWindowGone = false;
    std::map<std::uintptr_t, NativeWindow> windows;
    NativeEventSink* sink = nullptr; // while waiting
    bool placing = false;            // the driver itself moves, shows or hides a view
    bool destroying = false;         // the driver itself destroys views
};

extern NativeDisplayRecord NativeDisplay;

// Takes what the user does outside the driver's waits: no one's.
class IgnoringSink : public NativeEventSink {
public:
    void KeyDown(unsigned) override {}
    void KeyUp(unsigned) override {}
    void Character(char) override {}
    void MouseMove(int, int) override {}
    void MouseButton(int, bool) override {}
    void CloseRequest(std::uintptr_t) override {}
    void AppDeactivated() override {}
    void ScreenChanged(int, int) override {}
    void DpiChanged() override {}
};

// The sink of the wait under way, else one that ignores everything.
NativeEventSink& NativeSink();

// The monitors changed (WM_DISPLAYCHANGE): the screen's new size goes to the
// sink and the fullscreen windows cover the monitors anew.
void NativeDisplayChanged();
