// WinHelp: the layer's help viewer, one modeless top-level window that shows
// a topic of the program's help text, its title in the caption and its text
// word-wrapped. Esc or Close closes it; HELP_QUIT closes it from the program.
#include "platform/user/help_window.h"

#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/window_internal.h"

#include <algorithm>

namespace {

constexpr const char* helpClassName = "NimbrelHelp";
constexpr UINT helpTextFlags = TEXT_WORDWRAP | TEXT_NOPREFIX;
constexpr DWORD helpWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

// One record serves the one viewer window; a window of 0 means none is open. The topic is
// borrowed, not copied, so it must outlive the window that paints it.
struct HelpViewerRecord {
    HWND window = 0;
    const HelpTopic* topic = nullptr;
    int textHeight = 0; // of the whole wrapped text
    int scrollTop = 0;  // pixels of text scrolled out above the window
};

HelpViewerRecord HelpViewer;

int Margin()
{
    return 2 * GetTextBaseUnits().x;
}

// About 64 letters a line, less on a narrow screen.
int TextWidthForScreen()
{
    // The floor of 100 wins over both bounds. With a base unit 8 wide the margin is 16, so a
    // 320-pixel screen gives min(512, 320 - 128) = 192.
    return std::max(
        100, std::min(64 * GetTextBaseUnits().x, ScreenSizeInWindowPixels().x - 8 * Margin()));
}

int ViewHeight(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return std::max(0, client.bottom - client.top - 2 * Margin());
}

void ScrollTo(HWND window, int top)
{
    // Callers may pass a top beyond either end. With 500 pixels of text and a 300-pixel view it is
    // held to 0..200; text shorter than the view gives a limit of 0.
    int limit = std::max(0, HelpViewer.textHeight - ViewHeight(window));
    int clamped = std::clamp(top, 0, limit);
    if (clamped != HelpViewer.scrollTop) {
        HelpViewer.scrollTop = clamped;
        InvalidateRect(window, nullptr, FALSE);
    }
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    std::optional<Painter> painter = DevicePainter(dc);
    if (painter && HelpViewer.topic != nullptr) {
        RECT client{};
        GetClientRect(window, &client);
        painter->FillRect(client, ChromeColour::Window);
        int margin = Margin();
        Painter view = painter->Within(
            MakeRect(margin, margin, client.right - margin, client.bottom - margin));
        // The text starts above the view by the scrolled amount: at scrollTop 40 a 500-pixel text
        // runs from -40 to 460. The flags must match those of the measuring in FitToTopic, or the
        // wrapped height would no longer fit the text.
        RECT text = MakeRect(0, -HelpViewer.scrollTop, client.right - 2 * margin,
                             HelpViewer.textHeight - HelpViewer.scrollTop);
        PaintText(view, text, HelpViewer.topic->text, helpTextFlags, ChromeColour::Text);
    }
    EndPaint(window, &paint);
}

void HandleKey(HWND window, WPARAM key)
{
    int line = TextLineHeight();
    // A page keeps one line of the old view in sight: a 200-pixel view with 16-pixel lines moves
    // by 184. A tiny view still moves by a whole line.
    int page = std::max(line, ViewHeight(window) - line);
    switch (key) {
    case VK_ESCAPE:
        DestroyWindow(window);
        break;
    case VK_UP:
        ScrollTo(window, HelpViewer.scrollTop - line);
        break;
    case VK_DOWN:
        ScrollTo(window, HelpViewer.scrollTop + line);
        break;
    case VK_PRIOR:
        ScrollTo(window, HelpViewer.scrollTop - page);
        break;
    case VK_NEXT:
        ScrollTo(window, HelpViewer.scrollTop + page);
        break;
    case VK_HOME:
        ScrollTo(window, 0);
        break;
    case VK_END:
        // Passing the whole height relies on ScrollTo to pull it back to the last full view.
        ScrollTo(window, HelpViewer.textHeight);
        break;
    default:
        break;
    }
}

LRESULT HelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole client area
    case WM_KEYDOWN:
        HandleKey(window, wParam);
        return 0;
    case WM_DESTROY:
        // Clearing the record makes the next ShowTopic create a new window instead of reusing a
        // dead handle.
        if (HelpViewer.window == window) {
            HelpViewer = HelpViewerRecord{};
        }
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

bool RegisterHelpClass()
{
    WNDCLASS windowClass{};
    // The class stays registered after the window is gone, and registering the name twice would
    // fail.
    if (GetClassInfo(0, helpClassName, &windowClass)) {
        return true;
    }
    windowClass.lpfnWndProc = HelpWindowProc;
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.lpszClassName = helpClassName;
    return RegisterClass(&windowClass) != FALSE;
}

// Sizes the window to the topic's text, as tall as it needs up to most of
// the screen, and centres it.
void FitToTopic(HWND window)
{
    int margin = Margin();
    int textWidth = TextWidthForScreen();
    HelpViewer.textHeight = MeasureText(HelpViewer.topic->text, helpTextFlags, textWidth).height;
    HelpViewer.scrollTop = 0;
    RECT outer{};
    RECT inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    // Frame and caption take what the window has beyond its client area; adding that to the text
    // size makes the client area come out as wide as the text was wrapped, plus margins.
    int frameWidth = (outer.right - outer.left) - (inner.right - inner.left);
    int frameHeight = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    int width = textWidth + 2 * margin + frameWidth;
    // On a 480-pixel screen the window stops at 420 pixels; the rest of a longer text is reached
    // by scrolling.
    int height = std::min(HelpViewer.textHeight + 2 * margin + frameHeight,
                          ScreenSizeInWindowPixels().y * 7 / 8);
    MoveWindow(window, static_cast<std::int16_t>(std::max(0, (ScreenWidth() - width) / 2)),
               static_cast<std::int16_t>(std::max(0, (ScreenHeight() - height) / 2)),
               static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), FALSE);
}

BOOL ShowTopic(const HelpTopic& topic)
{
    if (HelpViewer.window == 0 || !IsWindow(HelpViewer.window)) {
        if (!RegisterHelpClass()) {
            return FALSE;
        }
        // The size of 100 by 100 is provisional: the style has no WS_VISIBLE, so the window stays
        // hidden until FitToTopic has sized it.
        HWND window = CreateWindowEx(0, helpClassName, topic.title, helpWindowStyle, 0, 0, 100, 100,
                                     0, 0, 0, nullptr);
        if (window == 0) {
            return FALSE;
        }
        HelpViewer.window = window;
    } else {
        SetWindowText(HelpViewer.window, topic.title);
    }
    // Must come before FitToTopic, which reads the topic through the record.
    HelpViewer.topic = &topic;
    FitToTopic(HelpViewer.window);
    ShowWindow(HelpViewer.window, SW_SHOWNORMAL);
    InvalidateRect(HelpViewer.window, nullptr, TRUE);
    SetActiveWindow(HelpViewer.window);
    SetFocus(HelpViewer.window);
    return TRUE;
}

} // namespace

void ResetHelpWindow()
{
    HelpViewer = HelpViewerRecord{};
}

BOOL WinHelp(HWND, const char* helpFile, UINT command, DWORD data)
{
    switch (command) {
    case HELP_CONTEXT: {
        const HelpTopic* topic = FindHelpTopic(helpFile, data);
        return topic != nullptr ? ShowTopic(*topic) : FALSE;
    }
    case HELP_QUIT:
        if (HelpViewer.window != 0 && IsWindow(HelpViewer.window)) {
            DestroyWindow(HelpViewer.window);
        }
        // Also drops a handle whose window is already gone.
        HelpViewer = HelpViewerRecord{};
        return TRUE;
    default:
        return FALSE;
    }
}
