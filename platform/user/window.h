// Window classes, windows, the message queue, timers, painting, metrics,
// cursor, capture, focus, activation, key state and message-filter hooks.
#pragma once

#include "platform/user/messages.h"

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_SAVEBITS = 0x0800;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

// Window words and longs.
constexpr std::int16_t GWL_WNDPROC = -4;
constexpr std::int16_t GWW_HINSTANCE = -6;
constexpr std::int16_t GWW_HWNDPARENT = -8;
constexpr std::int16_t GWW_ID = -12;
constexpr std::int16_t GWL_STYLE = -16;
constexpr std::int16_t GWL_EXSTYLE = -20;

// ShowWindow.
constexpr std::int16_t SW_HIDE = 0;
constexpr std::int16_t SW_SHOWNORMAL = 1;
constexpr std::int16_t SW_SHOW = 5;

// System metrics.
constexpr std::int16_t SM_CXSCREEN = 0;
constexpr std::int16_t SM_CYSCREEN = 1;
constexpr std::int16_t SM_CYCAPTION = 4;
constexpr std::int16_t SM_CXBORDER = 5;
constexpr std::int16_t SM_CYBORDER = 6;
constexpr std::int16_t SM_CXDLGFRAME = 7;
constexpr std::int16_t SM_CYDLGFRAME = 8;
constexpr std::int16_t SM_CXHSCROLL = 21;
constexpr std::int16_t SM_CYHSCROLL = 3;
constexpr std::int16_t SM_PENWINDOWS = 41;

// Stock icons and cursors.
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    std::int16_t cbClsExtra;
    std::int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct CREATESTRUCT {
    const void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    std::int16_t cy;
    std::int16_t cx;
    std::int16_t y;
    std::int16_t x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

BOOL RegisterClass(const WNDCLASS* windowClass);
// FALSE when no class of that name is registered.
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                    std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, const void* createParams);
HWND CreateWindow(const char* className, const char* title, DWORD style, std::int16_t x,
                  std::int16_t y, std::int16_t width, std::int16_t height, HWND parent, HMENU menu,
                  HINSTANCE instance, const void* createParams);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Messages.
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(std::int16_t exitCode);
UINT RegisterWindowMessage(const char* name);

// Timers. A callback given to SetTimer has this type, passed through AsFarProc.
using TIMERPROC = void (*)(HWND window, UINT message, UINT id, DWORD tick);
UINT SetTimer(HWND window, UINT id, UINT elapseMs, FARPROC callback);
BOOL KillTimer(HWND window, UINT id);

// Painting.
HDC GetDC(HWND window);
// A device context on the whole window, frame and caption included.
HDC GetWindowDC(HWND window);
std::int16_t ReleaseDC(HWND window, HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
void InvalidateRect(HWND window, const RECT* area, BOOL erase);
void UpdateWindow(HWND window);

// Geometry and properties.
void GetClientRect(HWND window, RECT* rect);
void GetWindowRect(HWND window, RECT* rect);
void MoveWindow(HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, BOOL repaint);
BOOL ShowWindow(HWND window, std::int16_t command);
BOOL IsWindowVisible(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
void SetWindowText(HWND window, const char* text);
std::int16_t GetWindowText(HWND window, char* out, std::int16_t size);
LONG GetWindowLong(HWND window, std::int16_t index);
LONG SetWindowLong(HWND window, std::int16_t index, LONG value);
WORD GetWindowWord(HWND window, std::int16_t index);
HWND GetParent(HWND window);
HWND GetDesktopWindow();
std::int16_t GetSystemMetrics(std::int16_t index);
void ClientToScreen(HWND window, POINT* point);
void ScreenToClient(HWND window, POINT* point);

// Cursor, capture, focus and activation.
BOOL GetCursorPos(POINT* point);
void SetCursorPos(std::int16_t x, std::int16_t y);
HCURSOR SetCursor(HCURSOR cursor);
// Only the stock cursors and icons load; the handle of each is its resource
// number (LoadIcon(0, IDI_HAND) is 32513), which tells the painter which.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HICON LoadIcon(HINSTANCE instance, const char* name);
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);

// Key state, with the mouse buttons as VK_LBUTTON, VK_RBUTTON, VK_MBUTTON:
// the high bit set while down. GetKeyState gives it as of the input message
// being handled, GetAsyncKeyState as fed in.
std::int16_t GetKeyState(WPARAM virtualKey);
std::int16_t GetAsyncKeyState(WPARAM virtualKey);

// Message-filter hooks (WH_MSGFILTER only).
HOOKPROC SetWindowsHook(std::int16_t type, HOOKPROC procedure);
BOOL UnhookWindowsHook(std::int16_t type, HOOKPROC procedure);
LRESULT DefHookProc(std::int16_t code, WPARAM wParam, LPARAM lParam, HOOKPROC* next);
// Called by every modal loop before it handles a message: true to drop it.
bool CallMessageFilter(MSG* message, std::int16_t code);
