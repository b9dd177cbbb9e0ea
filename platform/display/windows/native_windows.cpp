#include "platform/display/windows/native_windows.h"

#include <windows.h>

#include <map>

namespace {

constexpr const char* windowClassName = "NimbrelSurface";

struct NativeWindow {
    HWND handle = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct NativeDisplayRecord {
    bool classRegistered = false;
    bool cursorHidden = false;
    std::map<std::uintptr_t, NativeWindow> windows;
    NativeEventSink* sink = nullptr; // while waiting
};

NativeDisplayRecord NativeDisplay;

// Takes what the user does outside the driver's waits (while a window is
// made): no one's.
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
};

IgnoringSink ignoringSink;

NativeEventSink& Sink()
{
    return NativeDisplay.sink != nullptr ? *NativeDisplay.sink : ignoringSink;
}

POINT DesktopOrigin()
{
    return POINT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
}

std::uintptr_t IdOf(HWND handle)
{
    return static_cast<std::uintptr_t>(GetWindowLongPtrA(handle, GWLP_USERDATA));
}

void PaintFrom(HDC dc, const NativeWindow& window, const RECT& area)
{
    if (window.pixels.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = window.width;
    info.bmiHeader.biHeight = -window.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // With a top-down image, the scan lines are counted from its top.
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.right - area.left),
                      static_cast<DWORD>(area.bottom - area.top), area.left,
                      window.height - area.bottom, 0, static_cast<UINT>(window.height),
                      window.pixels.data(), &info, DIB_RGB_COLORS);
}

void FeedMouse(HWND handle, LPARAM lParam)
{
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(handle, &point);
    POINT origin = DesktopOrigin();
    Sink().MouseMove(point.x - origin.x, point.y - origin.y);
}

// What the user does goes to the driver; a close request too, which the
// layer's window may refuse, so it never destroys the window here.
bool FeedInput(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    NativeEventSink* sink = &Sink();
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        sink->KeyDown(static_cast<unsigned>(wParam));
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        sink->KeyUp(static_cast<unsigned>(wParam));
        return true;
    case WM_CHAR:
        if (wParam < 256)
            sink->Character(static_cast<char>(wParam));
        return true;
    case WM_MOUSEMOVE:
        FeedMouse(handle, lParam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        FeedMouse(handle, lParam);
        sink->MouseButton(message <= WM_LBUTTONUP   ? 0
                          : message <= WM_RBUTTONUP ? 1
                                                    : 2,
                          message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                              message == WM_MBUTTONDOWN);
        return true;
    case WM_CLOSE:
        sink->CloseRequest(IdOf(handle));
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK SurfaceWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        auto found = NativeDisplay.windows.find(IdOf(handle));
        if (found != NativeDisplay.windows.end())
            PaintFrom(dc, found->second, paint.rcPaint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // every pixel is painted from the surface
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(NativeDisplay.cursorHidden ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_ACTIVATEAPP:
        if (!wParam)
            Sink().AppDeactivated();
        return 0;
    case WM_DISPLAYCHANGE:
        Sink().ScreenChanged(GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             GetSystemMetrics(SM_CYVIRTUALSCREEN));
        return 0;
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
        if (message == WM_SYSCHAR || (wParam & 0xFFF0) == SC_KEYMENU)
            return 0; // no system menu: Alt and F10 are keys like any other
        break;
    default:
        if (FeedInput(handle, message, wParam, lParam))
            return 0;
        break;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

void RegisterSurfaceClass()
{
    if (NativeDisplay.classRegistered)
        return;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = SurfaceWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = windowClassName;
    RegisterClassExA(&windowClass);
    NativeDisplay.classRegistered = true;
}

HWND HandleOf(std::uintptr_t id)
{
    auto found = NativeDisplay.windows.find(id);
    return found == NativeDisplay.windows.end() ? nullptr : found->second.handle;
}

void PlaceWindow(HWND handle, const NativeWindowState& wanted, UINT flags)
{
    POINT origin = DesktopOrigin();
    SetWindowPos(handle, wanted.topmost ? HWND_TOPMOST : HWND_NOTOPMOST,
                 wanted.rect.left + origin.x, wanted.rect.top + origin.y,
                 wanted.rect.right - wanted.rect.left, wanted.rect.bottom - wanted.rect.top,
                 flags | SWP_NOACTIVATE);
}

} // namespace

void NativeScreenSize(int& width, int& height)
{
    width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    auto& monitors = *reinterpret_cast<std::vector<NativeRect>*>(list);
    POINT origin = DesktopOrigin();
    NativeRect rect{info.rcMonitor.left - origin.x, info.rcMonitor.top - origin.y,
                    info.rcMonitor.right - origin.x, info.rcMonitor.bottom - origin.y};
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        monitors.insert(monitors.begin(), rect);
    else
        monitors.push_back(rect);
    return TRUE;
}

} // namespace

std::vector<NativeRect> NativeMonitors()
{
    std::vector<NativeRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

void NativeCursorPosition(int& x, int& y)
{
    POINT point{};
    GetCursorPos(&point);
    POINT origin = DesktopOrigin();
    x = point.x - origin.x;
    y = point.y - origin.y;
}

void NativeOpenWindow(const NativeWindowState& wanted)
{
    RegisterSurfaceClass();
    POINT origin = DesktopOrigin();
    DWORD extended = wanted.topmost ? WS_EX_TOPMOST : 0;
    if (wanted.owner == 0)
        extended |= WS_EX_APPWINDOW;
    HWND handle =
        CreateWindowExA(extended, windowClassName, wanted.title.c_str(), WS_POPUP,
                        wanted.rect.left + origin.x, wanted.rect.top + origin.y,
                        wanted.rect.right - wanted.rect.left, wanted.rect.bottom - wanted.rect.top,
                        HandleOf(wanted.owner), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (handle == nullptr)
        return;
    SetWindowLongPtrA(handle, GWLP_USERDATA, static_cast<LONG_PTR>(wanted.id));
    NativeDisplay.windows[wanted.id].handle = handle;
}

void NativeUpdateWindow(const NativeWindowState& wanted)
{
    HWND handle = HandleOf(wanted.id);
    if (handle == nullptr)
        return;
    SetWindowTextA(handle, wanted.title.c_str());
    PlaceWindow(handle, wanted, 0);
}

void NativeShowWindow(std::uintptr_t id, bool visible)
{
    if (HWND handle = HandleOf(id))
        ShowWindow(handle, visible ? SW_SHOW : SW_HIDE);
}

void NativeRaiseWindow(std::uintptr_t id)
{
    if (HWND handle = HandleOf(id)) {
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(handle);
        SetFocus(handle);
    }
}

void NativeCloseWindow(std::uintptr_t id)
{
    auto found = NativeDisplay.windows.find(id);
    if (found == NativeDisplay.windows.end())
        return;
    DestroyWindow(found->second.handle);
    NativeDisplay.windows.erase(found);
}

std::uint32_t* NativeWindowPixels(std::uintptr_t id, int width, int height)
{
    NativeWindow& window = NativeDisplay.windows[id];
    window.width = width;
    window.height = height;
    window.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return window.pixels.data();
}

void NativePresent(std::uintptr_t id, const NativeRect& area)
{
    auto found = NativeDisplay.windows.find(id);
    if (found == NativeDisplay.windows.end() || found->second.handle == nullptr)
        return;
    HDC dc = GetDC(found->second.handle);
    PaintFrom(dc, found->second, RECT{area.left, area.top, area.right, area.bottom});
    ReleaseDC(found->second.handle, dc);
}

void NativeWaitForEvents(int timeoutMilliseconds, NativeEventSink& sink)
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  timeoutMilliseconds < 0 ? INFINITE
                                                          : static_cast<DWORD>(timeoutMilliseconds),
                                  QS_ALLINPUT);
    NativeDisplay.sink = &sink;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    NativeDisplay.sink = nullptr;
}

void NativeHideCursor(bool hidden)
{
    NativeDisplay.cursorHidden = hidden;
    POINT point{};
    GetCursorPos(&point);
    if (WindowFromPoint(point) != nullptr && IdOf(WindowFromPoint(point)) != 0)
        SetCursor(hidden ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
}

void NativeWarpCursor(int x, int y)
{
    POINT origin = DesktopOrigin();
    SetCursorPos(x + origin.x, y + origin.y);
}
