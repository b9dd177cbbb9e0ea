// What the files of user/ share beyond the API: the window records, the
// tree, z-order, hit testing and coordinate helpers, and what each area
// offers the others.
#pragma once

#include "platform/layer_internal.h"

#include "platform/gdi/surface.h"
#include "platform/user/control_state.h"
#include "platform/user/window.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct WindowClass {
    WNDCLASS info{}; // lpszClassName points at `name`
    std::string name;
};

// A rectangle in int, for arithmetic that must not wrap at 16 bits.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Box BoxOf(const RECT& rect);
RECT RectOf(const Box& box);
Box Intersect(const Box& a, const Box& b);
Box Unite(const Box& a, const Box& b);
Box Offset(const Box& box, int dx, int dy);

// Ticks wrap at 2^32: `tick` has come when it lies at most 2^31 behind now.
inline bool TickReached(DWORD now, DWORD tick)
{
    return static_cast<std::int32_t>(now - tick) >= 0;
}

struct Window {
    HWND handle = 0;
    const WindowClass* windowClass = nullptr; // null for the desktop window
    WNDPROC procedure = nullptr;
    DWORD style = 0; // WS_VISIBLE and WS_DISABLED are the window's state
    DWORD exStyle = 0;
    HWND parent = 0; // child windows only
    HWND owner = 0;  // top-level windows only: a top-level window or 0
    HINSTANCE instance = 0;
    WORD id = 0;
    RECT rect{}; // children: in the parent's client area; top-level: screen
    std::string text;
    std::vector<HWND> children; // top of the z-order first
    std::vector<BYTE> extraBytes;
    std::unique_ptr<ControlState> control; // a standard control's own state
    bool destroying = false;

    // Painting: the update area in client coordinates, while updatePending.
    bool updatePending = false;
    bool erasePending = false;
    bool framePending = false;
    RECT update{};
    bool frameActive = false;
    std::vector<HDC> deviceContexts; // handed out and not yet released
    std::vector<HDC> clientContexts; // those of them from GetDC: they follow the client area

    // Top-level windows: own pixels, the size of the window rectangle.
    std::unique_ptr<Surface> surface;
    bool overlay = false; // shown inside its fullscreen owner's presentation
    Surface composed;     // a host's pixels with its overlays over them
    bool presentPending = true;
    std::uint32_t presentedPaletteVersion = 0;
    int scale = 1; // each pixel shown as a scale x scale block (window_scale.cpp)
};

struct WindowManagerRecord {
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel; // z-order, top first
    HWND desktop = 0;
    HWND lastHandle = 0;
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
};

extern WindowManagerRecord WindowManager;

// The tree (window_tree.cpp). A record stays valid only until the next call
// that may send a message: look it up again after one.
Window* WindowOf(HWND window);
bool IsTopLevel(const Window& window);
HWND TopLevelOf(HWND window);
bool IsSelfOrDescendant(HWND ancestor, HWND window);
bool IsVisibleChain(HWND window); // the window and all its ancestors
bool IsEnabledChain(HWND window);
std::vector<HWND> TreeOf(HWND root); // root first, then each child's tree in z-order

// Frame and caption sizes, and where things lie.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
Insets NonClientInsets(const Window& window);
Box WindowBox(const Window& window); // the rectangle, in the parent's terms
Box ClientBoxInWindow(const Window& window);
POINT WindowOriginOnScreen(HWND window);
POINT ClientOriginOnScreen(HWND window);
// Surface coordinates: those of the top-level window's surface.
POINT WindowOriginInSurface(HWND window);
POINT ClientOriginInSurface(HWND window);
// Where drawing on the window may land: its client area (or the whole window)
// within its ancestors' client areas; empty while it or an ancestor is hidden.
Box DrawableBoxInSurface(HWND window, bool wholeWindow);

// Z-order of the top-level windows: topmost ones (WS_EX_TOPMOST, or owned by
// one) above the rest, owned windows above their owners.
bool InTopmostBand(const Window& window);
void InsertTopLevel(HWND window);
void RemoveTopLevel(HWND window);
void RaiseTopLevel(HWND window);

// Hit testing: the topmost visible window under the screen point, down to its
// deepest visible, enabled child that does not let the mouse through
// (WM_NCHITTEST), with that window's hit code in `code`; 0 for none.
HWND WindowAt(POINT at, LRESULT* code);

// Messages (message_queue.cpp).
void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A mouse message of the input source, for no window yet: MSG.pt keeps the
// cursor's position, and the window is chosen when the message is read.
void PostMouseInputMessage(UINT message, WPARAM keyFlags);
void RemovePostedMessagesFor(HWND window);
void ResetMessageQueue();

// Timers (timers.cpp).
bool TakeDueTimer(HWND filter, UINT first, UINT last, bool remove, MSG* out);
std::optional<DWORD> NextTimerDue(HWND filter, UINT first, UINT last);
bool CallTimerCallback(const MSG& message);
void KillTimersOf(HWND window);
void ResetTimers();

// Painting (painting.cpp).
bool FindWindowToPaint(HWND filter, HWND* out);
void ValidateIfStillInvalid(HWND window);
// Marks `area` (client coordinates; null: the whole client area) for
// repainting, and every visible child that it touches with it.
void InvalidateTree(HWND window, const Box* area, bool erase);
HDC MakeWindowDC(HWND window, bool wholeWindow, const Box* clientClip);
void ReleaseDeviceContextsOf(Window& window);
// After a window moved or changed size: its GetDC contexts, and those of the
// windows inside it, draw into its client area as it is now.
void FollowClientAreas(HWND window);

// Surfaces and presenting (surfaces.cpp).
void OpenSurfaceFor(HWND window);
void CloseSurfaceFor(Window& window);
void SurfaceShownOrHidden(HWND window);
void SurfaceMoved(HWND window, bool resized);
void SurfaceRescaled(HWND window); // shows at its monitor's scale, if that changed
void SurfaceRetitled(HWND window);
void SurfaceRaised(HWND window);
void SurfaceLostOnScreen(HWND window);
void PresentChangedSurfaces();
// Windows other than the fullscreen one are laid out and drawn as they are
// and shown enlarged, each pixel a block of the scale of their monitor, about
// their own centre and kept on that monitor. The pointer is mapped back:
// over such a window (or anywhere while it holds the capture), a screen
// pixel stands for the window's pixel under it.
// (window_scale.cpp)
int ScaleAt(POINT screenPoint);
int ScaleOfPlace(const RECT& rect); // a window's there: the monitor's under its centre
Box ShownBoxOf(const Window& window);
POINT PointUnderShownPixel(POINT shown);
POINT ShownPixelOf(POINT point); // the inverse, for a warp of the cursor
// The screen's size in the pixels of a window at its centre: what a window
// that sizes itself to the screen goes by.
POINT ScreenSizeInWindowPixels();

// Focus and activation (activation.cpp).
// Makes `window` (a top-level window, or 0 for none) the active one. FALSE
// when the active window refused to let go and `forced` is not set.
BOOL ActivateWindow(HWND window, WPARAM how, bool forced);
// `leaving` is being hidden or destroyed: the activation goes elsewhere.
void PassActivationOn(HWND leaving);
void DropFocusAndCaptureIn(HWND root);

// Input state, cursor, schedule and hooks.
void ResetInputState();
// A message of the input source leaves the queue: the key state follows it.
void NoteInputMessageTaken(const MSG& message);
// The focus window, else the active one, when it takes input; else 0.
HWND CurrentKeyTarget();
// Chooses the window of a mouse message of the input source: the capture
// window, else the window under MSG.pt, and puts that point in its client
// coordinates into lParam. A press on the system-menu box becomes
// WM_SYSCOMMAND. When `taken`, the message is being read: a press activates
// its window and counts for double clicks. False when no window takes it.
bool RouteMouseMessage(MSG* message, bool taken);
void ResetCursorState();
void MoveCursorTo(int x, int y); // what the pointer did: clipped, not warped
void MoveCursorOffScreen();      // as far up and left as a position goes
// A window came up: the one under the cursor chooses its shape now, not at
// the next movement.
void ChooseCursorUnderIt();
bool RunDueScheduledAction();
std::optional<DWORD> NextScheduledTick();
void ResetHooks();
