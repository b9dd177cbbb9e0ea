// Windows' own windows under the Windows display, in plain types, so that the
// file that calls Windows includes nothing of the layer (whose names are
// Windows' own). Rectangles are in the layer's screen coordinates, whose
// origin is the top-left corner of the whole desktop; keys are virtual-key
// numbers, the same on both sides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NativeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A window as the window layer wants it shown.
struct NativeWindowState {
    std::uintptr_t id = 0;    // the layer's window handle
    std::uintptr_t owner = 0; // the owner's id, 0 for none
    std::string title;
    NativeRect rect;
    // Where it shows: `rect` with each pixel a `scale` x `scale` block.
    NativeRect shown;
    int scale = 1;
    bool topmost = false;
    // Covers the whole screen: one window over each monitor, or the child
    // window in the preview window when the driver hosts the saver.
    bool fullscreen = false;
};

// What the user does, handed to the driver while it waits.
class NativeEventSink {
public:
    virtual ~NativeEventSink() = default;
    virtual void KeyDown(unsigned virtualKey) = 0;
    virtual void KeyUp(unsigned virtualKey) = 0;
    virtual void Character(char character) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseButton(int button, bool down) = 0; // 0 left, 1 right, 2 middle
    virtual void CloseRequest(std::uintptr_t id) = 0;
    virtual void AppDeactivated() = 0;
    virtual void ScreenChanged(int width, int height) = 0;
    // A window's monitor has other dots per inch now (it moved onto another,
    // or the monitor's setting changed).
    virtual void DpiChanged() = 0;
};

// Declares the process aware of each monitor's dots per inch, so that Windows
// neither enlarges its windows nor hides the real pixels: before any window.
void NativeBecomeDpiAware();
// The dots per inch of the monitor at (or nearest) the point.
int NativeDpiAt(int x, int y);

// A window of another program that the driver's windows go into: the
// preview window (`host`), where the fullscreen window becomes a child that
// covers its client area and takes no input, or the owner of the windows that
// have no owner of ours (`owner`), which is disabled while they are open.
// Either is 0 for none; set before the first window is opened.
void NativeUseGivenWindows(std::uintptr_t host, std::uintptr_t owner);
bool NativeWindowExists(std::uintptr_t window);
// The preview window's client size, as it is now.
void NativeHostSize(int& width, int& height);
// True once the preview window or the owner has gone (destroyed, taking its
// child or owned windows with it).
bool NativeGivenWindowGone();

// The whole desktop's size, its monitors (the primary first) and the pointer.
void NativeScreenSize(int& width, int& height);
std::vector<NativeRect> NativeMonitors();
void NativeCursorPosition(int& x, int& y);

void NativeOpenWindow(const NativeWindowState& wanted);
void NativeUpdateWindow(const NativeWindowState& wanted);
void NativeShowWindow(std::uintptr_t id, bool visible);
void NativeRaiseWindow(std::uintptr_t id);
void NativeCloseWindow(std::uintptr_t id);

// The window's XRGB pixels, top row first, `width` a row, kept for its
// repaints; the driver converts into them, then presents a part.
std::uint32_t* NativeWindowPixels(std::uintptr_t id, int width, int height);
void NativePresent(std::uintptr_t id, const NativeRect& area);

// Waits in MsgWaitForMultipleObjects until a message comes or
// `timeoutMilliseconds` pass (-1: no limit), then hands every waiting
// message to its window, which tells `sink` what the user did.
void NativeWaitForEvents(int timeoutMilliseconds, NativeEventSink& sink);

void NativeHideCursor(bool hidden);
void NativeWarpCursor(int x, int y);
