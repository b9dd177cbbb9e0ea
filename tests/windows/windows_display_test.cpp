#include "platform/display/windows/windows_display.h"

#include "tests/platform/user/window_test_support.h"
#include "tests/windows/native_probe.h"

namespace {

using WindowsDisplayTest = WindowTest;

void Fill(HWND window, DWORD rop)
{
    HDC dc = GetDC(window);
    PatBlt(dc, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), rop);
    ReleaseDC(window, dc);
}

bool SamePlace(const NativeRect& a, const NativeRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Covers(const NativeRect& rect, int width, int height)
{
    return SamePlace(rect, NativeRect{0, 0, width, height});
}

// The settings' preview: the saver's fullscreen window becomes a disabled
// child over the given window's client area, shows what the saver draws,
// follows the window's size and ends the run when the window goes.
TEST_F(WindowsDisplayTest, ThePreviewIsADisabledChildThatShowsTheSaverFollowsAndEndsWithItsWindow)
{
    const std::uintptr_t host = MakeProbeWindow(160, 120);
    SetDisplayBackend(MakeWindowsDisplay(WindowsDisplayOptions{host, 0}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 160);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 120);
    HWND saver = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, 0, WS_EX_TOPMOST);
    Fill(saver, WHITENESS);
    Pump();
    std::vector<std::uintptr_t> children = ChildWindowsOf(host);
    ASSERT_EQ(children.size(), 1u);
    const std::uintptr_t child = children.front();
    EXPECT_TRUE(Covers(PlaceOf(child), 160, 120));
    EXPECT_FALSE(IsEnabled(child)) << "the preview takes no input";
    EXPECT_EQ(ShownColour(child, 80, 60), 0xFFFFFFu);
    Fill(saver, BLACKNESS);
    Pump();
    EXPECT_EQ(ShownColour(child, 80, 60), 0x000000u);

    ResizeProbeWindow(host, 200, 150);
    Pump();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 200);
    EXPECT_TRUE(Covers(PlaceOf(child), 200, 150));

    DestroyProbeWindow(host);
    MSG message{};
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        DispatchMessage(&message);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT)) << "the run ends with its window";
}

// The saver's fullscreen window on the desktop: one topmost window over each
// monitor, where another program's move is turned back.
TEST_F(WindowsDisplayTest, TheFullscreenWindowIsOneTopmostWindowOverEachMonitorThatStaysInPlace)
{
    SetDisplayBackend(MakeWindowsDisplay());
    HWND saver = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), 0, WS_EX_TOPMOST);
    Fill(saver, WHITENESS);
    Pump();
    std::vector<NativeRect> monitors = NativeMonitors();
    std::vector<std::uintptr_t> views = DriverWindows();
    ASSERT_EQ(views.size(), monitors.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_TRUE(SamePlace(PlaceOf(views[i]), monitors[i]));
        EXPECT_TRUE(IsTopmost(views[i]));
        EXPECT_EQ(ShownColour(views[i], 10, 10), 0xFFFFFFu);
    }
    ResizeProbeWindow(views.front(), 100, 100);
    EXPECT_TRUE(SamePlace(PlaceOf(views.front()), monitors.front()))
        << "a resize by another is undone";
}

// A dialog of the program (no owner of its own) is owned by the given
// window, which it disables while it is open; the run ends when that window
// goes.
TEST_F(WindowsDisplayTest, ADialogIsModalToTheGivenOwnerAndTheRunEndsWithIt)
{
    const std::uintptr_t owner = MakeProbeWindow(300, 200);
    SetDisplayBackend(MakeWindowsDisplay(WindowsDisplayOptions{0, owner}));
    HWND dialog = MakeWindow(WS_POPUP | WS_VISIBLE, 50, 50, 200, 100);
    Pump();
    std::vector<std::uintptr_t> windows = DriverWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(OwnerOf(windows.front()), owner);
    EXPECT_FALSE(IsEnabled(owner));
    DestroyWindow(dialog);
    Pump();
    EXPECT_TRUE(IsEnabled(owner)) << "the owner comes back when its dialog goes";

    MakeWindow(WS_POPUP | WS_VISIBLE, 50, 50, 200, 100);
    Pump();
    DestroyProbeWindow(owner);
    MSG message{};
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        DispatchMessage(&message);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT)) << "the run ends with the owner";
}

// At a scale of 2 (NIMBREL_SCALE) a dialog is a window of twice its size
// about the same centre, each of its pixels a block of 2 x 2, and a click
// lands on the pixel under it; the saver's window and the preview stay at the
// screen's own pixels.
TEST_F(WindowsDisplayTest, AtScaleTwoADialogShowsEachPixelAsABlockAndClicksLandOnItsOwnPixels)
{
    struct ScaleChosen {
        ScaleChosen() { setenv("NIMBREL_SCALE", "2", 1); }
        ~ScaleChosen() { unsetenv("NIMBREL_SCALE"); }
    } chosen;
    SetDisplayBackend(MakeWindowsDisplay());
    HWND dialog = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 40, 30);
    Pump();
    Fill(dialog, WHITENESS);
    HDC dc = GetDC(dialog);
    PatBlt(dc, 3, 4, 1, 1, BLACKNESS);
    ReleaseDC(dialog, dc);
    Pump();
    std::vector<std::uintptr_t> windows = DriverWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(SamePlace(PlaceOf(windows.front()), NativeRect{80, 85, 160, 145}));
    for (auto [x, y] : {std::pair{6, 8}, {7, 8}, {6, 9}, {7, 9}})
        EXPECT_EQ(ShownColour(windows.front(), x, y), 0x000000u) << x << "," << y;
    for (auto [x, y] : {std::pair{5, 8}, {8, 8}, {6, 7}, {6, 10}, {79, 59}})
        EXPECT_EQ(ShownColour(windows.front(), x, y), 0xFFFFFFu) << x << "," << y;

    testLog.messages.clear();
    PostClick(windows.front(), 21, 11);
    Pump();
    auto down = std::find_if(testLog.messages.begin(), testLog.messages.end(),
                             [](const LoggedMessage& m) { return m.message == WM_LBUTTONDOWN; });
    ASSERT_NE(down, testLog.messages.end());
    EXPECT_EQ(LOWORD(down->lParam), 10);
    EXPECT_EQ(HIWORD(down->lParam), 5);
    DestroyWindow(dialog);
    Pump();

    HWND saver = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), 0, WS_EX_TOPMOST);
    Pump();
    windows = DriverWindows();
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(SamePlace(PlaceOf(windows.front()), NativeMonitors().front()));
    DestroyWindow(saver);
    Pump();

    const std::uintptr_t host = MakeProbeWindow(160, 120);
    SetDisplayBackend(MakeWindowsDisplay(WindowsDisplayOptions{host, 0}));
    EXPECT_EQ(TheDisplayBackend().ScaleAt(POINT{80, 60}), 1);
    DestroyProbeWindow(host);
}

} // namespace
