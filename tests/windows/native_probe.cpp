/*
 * Wraps Win32 window calls so that callers handle windows as plain integers and never need the
 * Windows types. It makes, resizes and destroys a probe window, and lists, inspects and clicks
 * windows by handle. The two listing functions pass the address of a local vector through the
 * enumeration's LPARAM, and the callbacks append to it before the enumeration returns.
 */
#include "tests/windows/native_probe.h"

#include <windows.h>

namespace {

constexpr const char* probeClassName = "NimbrelProbe";

HWND Handle(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

BOOL CALLBACK TakeWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<std::uintptr_t>*>(list)->push_back(
        reinterpret_cast<std::uintptr_t>(window));
    return TRUE;
}

// Keeps this process's visible top-level windows, except those of the probe class. It returns TRUE
// for rejected windows too, since FALSE would end the enumeration.
BOOL CALLBACK TakeDriverWindow(HWND window, LPARAM list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        lstrcmpA(className, probeClassName) != 0)
        TakeWindow(window, list);
    return TRUE;
}

} // namespace

std::uintptr_t MakeProbeWindow(int width, int height)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = probeClassName;
    // Registering the class again fails harmlessly: the result is ignored and the class already
    // registered serves the next window.
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, probeClassName, "probe", WS_POPUP | WS_VISIBLE, 20, 20, width,
                                  height, nullptr, nullptr, windowClass.hInstance, nullptr);
    return reinterpret_cast<std::uintptr_t>(window);
}

void ResizeProbeWindow(std::uintptr_t window, int width, int height)
{
    SetWindowPos(Handle(window), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DestroyProbeWindow(std::uintptr_t window)
{
    DestroyWindow(Handle(window));
}

// Lists descendants at every depth, not just direct children.
std::vector<std::uintptr_t> ChildWindowsOf(std::uintptr_t window)
{
    std::vector<std::uintptr_t> children;
    EnumChildWindows(Handle(window), TakeWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::vector<std::uintptr_t> DriverWindows()
{
    std::vector<std::uintptr_t> windows;
    EnumWindows(TakeDriverWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

NativeRect PlaceOf(std::uintptr_t window)
{
    RECT rect{};
    GetWindowRect(Handle(window), &rect);
    // `GetWindowRect` answers in screen coordinates, so a child's corners are mapped into its
    // parent's client area as two points. With that area starting at (20, 20), a child at screen
    // (30, 40) is placed at (10, 20). A top-level window keeps screen coordinates.
    if (HWND parent = GetAncestor(Handle(window), GA_PARENT); parent != GetDesktopWindow())
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return NativeRect{rect.left, rect.top, rect.right, rect.bottom};
}

bool IsEnabled(std::uintptr_t window)
{
    return IsWindowEnabled(Handle(window)) != FALSE;
}

bool IsTopmost(std::uintptr_t window)
{
    return (GetWindowLongA(Handle(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

std::uintptr_t OwnerOf(std::uintptr_t window)
{
    return reinterpret_cast<std::uintptr_t>(GetWindow(Handle(window), GW_OWNER));
}

std::uint32_t ShownColour(std::uintptr_t window, int x, int y)
{
    HDC dc = GetDC(Handle(window));
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(Handle(window), dc);
    // A COLORREF holds red in its low byte, so the channels are swapped to 0x00RRGGBB: 0x000080FF
    // becomes 0xFF8000.
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The messages are only queued, so nothing happens until the window's thread pumps them. `x` and
// `y` are client coordinates.
void PostClick(std::uintptr_t window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageA(Handle(window), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(Handle(window), WM_LBUTTONUP, 0, at);
}
