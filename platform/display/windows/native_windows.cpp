#include "platform/display/windows/native_windows.h"

#include "platform/display/windows/native_hold.h"
#include "platform/display/windows/native_record.h"

#include <shellscalingapi.h>

#include <algorithm>

NativeDisplayRecord NativeDisplay;

namespace {

constexpr const char* windowClassName = "NimbrelSurface";
// How often a wait looks at a window given by another program: it tells no
// one when it changes size or goes.
constexpr DWORD givenWindowLookMs = 200;

POINT DesktopOrigin()
{
    return POINT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
}

std::uintptr_t IdOf(HWND handle)
{
    return static_cast<std::uintptr_t>(GetWindowLongPtrA(handle, GWLP_USERDATA));
}

const NativeView* ViewOf(HWND handle, const NativeWindow** window)
{
    auto found = NativeDisplay.windows.find(IdOf(handle));
    if (found == NativeDisplay.windows.end())
        return nullptr;
    *window = &found->second;
    for (const NativeView& view : found->second.views) {
        if (view.handle == handle)
            return &view;
    }
    return nullptr;
}

BITMAPINFO TopDownInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The window's pixels from (left, top), columns x rows of them, each made a
// block of scale x scale.
std::vector<std::uint32_t> InBlocks(const NativeWindow& window, int left, int top, int columns,
                                    int rows, int scale)
{
    const auto rowLength = static_cast<std::size_t>(columns * scale);
    std::vector<std::uint32_t> blocks(rowLength * static_cast<std::size_t>(rows * scale));
    for (int row = 0; row < rows; ++row) {
        const std::uint32_t* from =
            &window.pixels[static_cast<std::size_t>(top + row) * window.width + left];
        std::uint32_t* to = &blocks[rowLength * static_cast<std::size_t>(row * scale)];
        for (int column = 0; column < columns; ++column)
            std::fill_n(to + column * scale, scale, from[column]);
        for (int copy = 1; copy < scale; ++copy)
            std::copy_n(to, rowLength, to + rowLength * copy);
    }
    return blocks;
}

// A window shown enlarged: `area` of its view (in the view's pixels) from
// the whole blocks of its pixels under it.
void PaintInBlocks(HDC dc, const NativeWindow& window, RECT area, int scale)
{
    const int left = std::max(static_cast<int>(area.left), 0) / scale;
    const int top = std::max(static_cast<int>(area.top), 0) / scale;
    const int right = std::min((static_cast<int>(area.right) + scale - 1) / scale, window.width);
    const int bottom = std::min((static_cast<int>(area.bottom) + scale - 1) / scale, window.height);
    if (left >= right || top >= bottom)
        return;
    const int width = (right - left) * scale;
    const int height = (bottom - top) * scale;
    std::vector<std::uint32_t> blocks =
        InBlocks(window, left, top, right - left, bottom - top, scale);
    BITMAPINFO info = TopDownInfo(width, height);
    SetDIBitsToDevice(dc, left * scale, top * scale, static_cast<DWORD>(width),
                      static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height), blocks.data(),
                      &info, DIB_RGB_COLORS);
}

// Paints `area` of the view (in its own coordinates) from the window's pixels.
void PaintFrom(HDC dc, const NativeWindow& window, const NativeView& view, RECT area)
{
    if (window.pixels.empty())
        return;
    if (window.state.scale > 1) {
        PaintInBlocks(dc, window, area, window.state.scale);
        return;
    }
    // The view's pixel (x, y) is the surface's (x + part.x, y + part.y).
    area.left = std::max(area.left, -view.part.x);
    area.top = std::max(area.top, -view.part.y);
    area.right = std::min(area.right, window.width - view.part.x);
    area.bottom = std::min(area.bottom, window.height - view.part.y);
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    BITMAPINFO info = TopDownInfo(window.width, window.height);
    // The source's lines are counted from the image's bottom.
    const LONG sourceLeft = area.left + view.part.x;
    const LONG sourceBottom = area.bottom + view.part.y;
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.right - area.left),
                      static_cast<DWORD>(area.bottom - area.top), sourceLeft,
                      window.height - sourceBottom, 0, static_cast<UINT>(window.height),
                      window.pixels.data(), &info, DIB_RGB_COLORS);
}

void FeedMouse(HWND handle, LPARAM lParam)
{
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(handle, &point);
    POINT origin = DesktopOrigin();
    NativeSink().MouseMove(point.x - origin.x, point.y - origin.y);
}

// What the user does goes to the driver; a close request too, which the
// layer's window may refuse, so it never destroys the window here.
bool FeedInput(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    NativeEventSink* sink = &NativeSink();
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

// A view destroyed by no call of ours went with the window it was given:
// the preview window or the dialogs' owner.
void ViewDestroyed()
{
    if (!NativeDisplay.destroying)
        NativeDisplay.givenWindowGone = true;
}

LRESULT CALLBACK SurfaceWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        const NativeWindow* window = nullptr;
        if (const NativeView* view = ViewOf(handle, &window))
            PaintFrom(dc, *window, *view, paint.rcPaint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // every pixel is painted from the surface
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && NativeDisplay.host == nullptr) {
            SetCursor(NativeDisplay.cursorHidden ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_ACTIVATEAPP:
        if (!wParam && NativeDisplay.host == nullptr) {
            NativeSink().AppDeactivated();
            KeepHold();
        }
        return 0;
    case WM_WINDOWPOSCHANGING:
        KeepHeldPlace(handle, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_DISPLAYCHANGE:
        NativeDisplayChanged();
        return 0;
    case WM_DPICHANGED:
        // The window layer places its windows: the rectangle Windows
        // suggests is left, and the layer shows each window at its
        // monitor's scale anew.
        NativeSink().DpiChanged();
        return 0;
    case WM_DESTROY:
        ViewDestroyed();
        return 0;
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
        if (message == WM_SYSCHAR || (wParam & 0xFFF0) == SC_KEYMENU)
            return 0; // no system menu: Alt and F10 are keys like any other
        break;
    default:
        // The preview shows the saver only: its input is the settings'.
        if (NativeDisplay.host == nullptr && FeedInput(handle, message, wParam, lParam))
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

NativeWindow* Find(std::uintptr_t id)
{
    auto found = NativeDisplay.windows.find(id);
    return found == NativeDisplay.windows.end() ? nullptr : &found->second;
}

HWND HandleOf(std::uintptr_t id)
{
    NativeWindow* window = Find(id);
    return window == nullptr || window->views.empty() ? nullptr : window->views.front().handle;
}

HWND MakeView(const NativeWindowState& wanted, DWORD style, DWORD extended, RECT place, HWND parent)
{
    HWND handle =
        CreateWindowExA(extended, windowClassName, wanted.title.c_str(), style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, parent,
                        nullptr, GetModuleHandleA(nullptr), nullptr);
    if (handle != nullptr)
        SetWindowLongPtrA(handle, GWLP_USERDATA, static_cast<LONG_PTR>(wanted.id));
    return handle;
}

void DestroyViews(std::vector<NativeView>& views)
{
    NativeDisplay.destroying = true;
    for (const NativeView& view : views)
        DestroyWindow(view.handle);
    NativeDisplay.destroying = false;
    views.clear();
}

// The fullscreen window: a topmost window over each monitor, each showing
// its part of the surface.
std::vector<NativeView> MakeMonitorViews(const NativeWindowState& wanted)
{
    std::vector<NativeView> views;
    POINT origin = DesktopOrigin();
    std::vector<NativeRect> monitors = NativeMonitors();
    if (monitors.empty())
        monitors.push_back(wanted.rect);
    for (const NativeRect& monitor : monitors) {
        RECT place{monitor.left + origin.x, monitor.top + origin.y, monitor.right + origin.x,
                   monitor.bottom + origin.y};
        HWND handle = MakeView(wanted, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, place, nullptr);
        if (handle != nullptr)
            views.push_back(NativeView{
                handle, POINT{monitor.left - wanted.rect.left, monitor.top - wanted.rect.top},
                place});
    }
    return views;
}

// The preview: a child of the given window over its client area, disabled,
// so that every click and key stays the settings' own.
std::vector<NativeView> MakeHostedView(const NativeWindowState& wanted)
{
    RECT place{0, 0, wanted.rect.right - wanted.rect.left, wanted.rect.bottom - wanted.rect.top};
    HWND handle =
        MakeView(wanted, WS_CHILD | WS_DISABLED, WS_EX_NOPARENTNOTIFY, place, NativeDisplay.host);
    if (handle == nullptr)
        return {};
    return {NativeView{handle, POINT{0, 0}, place}};
}

// Where a window of its own shows on the desktop: enlarged at its scale.
RECT OwnPlaceOf(const NativeWindowState& wanted)
{
    POINT origin = DesktopOrigin();
    return RECT{wanted.shown.left + origin.x, wanted.shown.top + origin.y,
                wanted.shown.right + origin.x, wanted.shown.bottom + origin.y};
}

std::vector<NativeView> MakeOwnView(const NativeWindowState& wanted)
{
    RECT place = OwnPlaceOf(wanted);
    DWORD extended = wanted.topmost ? WS_EX_TOPMOST : 0;
    HWND owner = HandleOf(wanted.owner);
    if (wanted.owner == 0) {
        extended |= WS_EX_APPWINDOW;
        owner = NativeDisplay.owner;
    }
    HWND handle = MakeView(wanted, WS_POPUP, extended, place, owner);
    if (handle == nullptr)
        return {};
    return {NativeView{handle, POINT{0, 0}, place}};
}

std::vector<NativeView> MakeViews(const NativeWindowState& wanted)
{
    if (!wanted.fullscreen)
        return MakeOwnView(wanted);
    return NativeDisplay.host != nullptr ? MakeHostedView(wanted) : MakeMonitorViews(wanted);
}

bool SamePlaces(const std::vector<NativeView>& a, const std::vector<NativeView>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const NativeView& x, const NativeView& y) {
            return EqualRect(&x.place, &y.place) && x.part.x == y.part.x && x.part.y == y.part.y;
        });
}

void ShowViews(NativeWindow& window)
{
    NativeDisplay.placing = true;
    for (const NativeView& view : window.views)
        ShowWindow(view.handle, !window.visible                 ? SW_HIDE
                                : NativeDisplay.host != nullptr ? SW_SHOWNA
                                                                : SW_SHOW);
    NativeDisplay.placing = false;
    if (window.state.fullscreen && NativeDisplay.host == nullptr) {
        if (window.visible)
            TakeHold(window.views);
        else
            ReleaseHold();
    }
}

// The fullscreen window covers the monitors as they are now: new views where
// they moved, made before the old go, so that nothing shows between.
void LayOverMonitors(NativeWindow& window)
{
    std::vector<NativeView> views = MakeMonitorViews(window.state);
    if (SamePlaces(views, window.views)) {
        DestroyViews(views);
        return;
    }
    std::swap(views, window.views);
    ShowViews(window);
    DestroyViews(views);
}

void PlaceView(const NativeWindow& window, const NativeView& view, RECT place)
{
    NativeDisplay.placing = true;
    SetWindowPos(view.handle,
                 NativeDisplay.host != nullptr ? nullptr
                 : window.state.topmost        ? HWND_TOPMOST
                                               : HWND_NOTOPMOST,
                 place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | (NativeDisplay.host != nullptr ? SWP_NOZORDER : 0));
    NativeDisplay.placing = false;
}

} // namespace

NativeEventSink& NativeSink()
{
    static IgnoringSink ignoring;
    return NativeDisplay.sink != nullptr ? *NativeDisplay.sink : ignoring;
}

void NativeDisplayChanged()
{
    // The preview's screen is its window, which tells of its own size.
    if (NativeDisplay.host != nullptr)
        return;
    NativeSink().ScreenChanged(GetSystemMetrics(SM_CXVIRTUALSCREEN),
                               GetSystemMetrics(SM_CYVIRTUALSCREEN));
    for (auto& [id, window] : NativeDisplay.windows) {
        if (window.state.fullscreen)
            LayOverMonitors(window);
    }
}

namespace {

// A function of Windows that older systems lack, or nothing.
template <typename Function> Function Lookup(const char* module, const char* name)
{
    HMODULE loaded = LoadLibraryA(module);
    if (loaded == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, name)));
}

} // namespace

void NativeBecomeDpiAware()
{
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using SetAwareness = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
    using SetAware = BOOL(WINAPI*)();
    if (auto set = Lookup<SetContext>("user32.dll", "SetProcessDpiAwarenessContext");
        set != nullptr && set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return;
    // Windows 8.1 knows each monitor's dots per inch; Vista only the system's.
    if (auto set = Lookup<SetAwareness>("shcore.dll", "SetProcessDpiAwareness");
        set != nullptr && SUCCEEDED(set(PROCESS_PER_MONITOR_DPI_AWARE)))
        return;
    if (auto set = Lookup<SetAware>("user32.dll", "SetProcessDPIAware"))
        set();
}

int NativeDpiAt(int x, int y)
{
    using GetForMonitor = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    static const auto getForMonitor = Lookup<GetForMonitor>("shcore.dll", "GetDpiForMonitor");
    POINT origin = DesktopOrigin();
    HMONITOR monitor =
        MonitorFromPoint(POINT{x + origin.x, y + origin.y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (getForMonitor != nullptr && monitor != nullptr &&
        SUCCEEDED(getForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiX > 0)
        return static_cast<int>(dpiX);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

void NativeUseGivenWindows(std::uintptr_t host, std::uintptr_t owner)
{
    NativeDisplay.host = reinterpret_cast<HWND>(host);
    NativeDisplay.owner = reinterpret_cast<HWND>(owner);
    NativeDisplay.givenWindowGone = false;
}

bool NativeWindowExists(std::uintptr_t window)
{
    return window != 0 && IsWindow(reinterpret_cast<HWND>(window));
}

void NativeHostSize(int& width, int& height)
{
    RECT client{};
    GetClientRect(NativeDisplay.host, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

bool NativeGivenWindowGone()
{
    return NativeDisplay.givenWindowGone;
}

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
    NativeWindow& window = NativeDisplay.windows[wanted.id];
    window.state = wanted;
    window.views = MakeViews(wanted);
    // A dialog owned by another program's window is modal to it.
    if (wanted.owner == 0 && !wanted.fullscreen && NativeDisplay.owner != nullptr &&
        !window.views.empty()) {
        window.disablesOwner = true;
        EnableWindow(NativeDisplay.owner, FALSE);
    }
}

void NativeUpdateWindow(const NativeWindowState& wanted)
{
    NativeWindow* window = Find(wanted.id);
    if (window == nullptr || window->views.empty())
        return;
    const bool rescaled = window->state.scale != wanted.scale;
    window->state = wanted;
    for (const NativeView& view : window->views)
        SetWindowTextA(view.handle, wanted.title.c_str());
    if (wanted.fullscreen && NativeDisplay.host == nullptr) {
        LayOverMonitors(*window);
        return;
    }
    NativeView& view = window->views.front();
    if (NativeDisplay.host != nullptr && wanted.fullscreen)
        view.place = RECT{wanted.rect.left, wanted.rect.top, wanted.rect.right, wanted.rect.bottom};
    else
        view.place = OwnPlaceOf(wanted);
    PlaceView(*window, view, view.place);
    // What it kept of its old blocks is of the old size.
    if (rescaled)
        InvalidateRect(view.handle, nullptr, FALSE);
}

void NativeShowWindow(std::uintptr_t id, bool visible)
{
    if (NativeWindow* window = Find(id)) {
        window->visible = visible;
        ShowViews(*window);
    }
}

void NativeRaiseWindow(std::uintptr_t id)
{
    HWND handle = HandleOf(id);
    if (handle == nullptr || NativeDisplay.host != nullptr)
        return;
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle);
    SetFocus(handle);
}

void NativeCloseWindow(std::uintptr_t id)
{
    auto found = NativeDisplay.windows.find(id);
    if (found == NativeDisplay.windows.end())
        return;
    if (found->second.state.fullscreen)
        ReleaseHold();
    // The owner comes back before its dialog goes, so that it is the window
    // that becomes active.
    if (found->second.disablesOwner)
        EnableWindow(NativeDisplay.owner, TRUE);
    DestroyViews(found->second.views);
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
    NativeWindow* window = Find(id);
    if (window == nullptr)
        return;
    const int scale = std::max(window->state.scale, 1);
    for (const NativeView& view : window->views) {
        RECT inView{(area.left - view.part.x) * scale, (area.top - view.part.y) * scale,
                    (area.right - view.part.x) * scale, (area.bottom - view.part.y) * scale};
        HDC dc = GetDC(view.handle);
        PaintFrom(dc, *window, view, inView);
        ReleaseDC(view.handle, dc);
    }
}

void NativeWaitForEvents(int timeoutMilliseconds, NativeEventSink& sink)
{
    DWORD timeout = timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds);
    const bool given = NativeDisplay.host != nullptr || NativeDisplay.owner != nullptr;
    if (given)
        timeout = std::min(timeout, givenWindowLookMs);
    // The sink is set for the whole wait: the keyboard hook runs inside it.
    NativeDisplay.sink = &sink;
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, QS_ALLINPUT);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    KeepHold();
    NativeDisplay.sink = nullptr;
    for (HWND window : {NativeDisplay.host, NativeDisplay.owner}) {
        if (window != nullptr && !IsWindow(window))
            NativeDisplay.givenWindowGone = true;
    }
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
