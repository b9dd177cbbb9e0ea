// The SDL display on the X server of the tests (Xvfb under scripts/test):
// windows where the window manager puts them, input as messages, and
// pixels on the screen. Skipped when no X display can be reached.
#include "platform/display/sdl/sdl_display.h"

#include "platform/user/display_driver.h"
#include "tests/platform/user/window_test_support.h"
#include "tests/support/process.h"
#include "tests/support/x_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* windowTitle = "Nimbrel display test";

// No X server at that address and no Wayland: SDL's in-memory drivers are
// no display either.
TEST(SdlDisplayStart, FailsWithAReasonWhenNoDisplayAnswers)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string oldDisplay = display != nullptr ? display : "";
    std::string oldWayland = wayland != nullptr ? wayland : "";
    setenv("DISPLAY", ":5999", 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    EXPECT_FALSE(MakeSdlDisplay(SdlDisplayOptions{}, error));
    EXPECT_FALSE(error.empty());
    setenv("DISPLAY", oldDisplay.c_str(), 1);
    if (!oldWayland.empty())
        setenv("WAYLAND_DISPLAY", oldWayland.c_str(), 1);
}

class SdlDisplayTest : public XScreenTest<WindowTest> {
protected:
    void SetUp() override
    {
        XScreenTest::SetUp();
        if (IsSkipped())
            return;
        UseRealClock();
        std::string error;
        std::unique_ptr<DisplayBackend> display = MakeSdlDisplay(SdlDisplayOptions{}, error);
        ASSERT_TRUE(display) << error;
        SetDisplayBackend(std::move(display));
    }

    static HWND MakePopup(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                          DWORD exStyle = 0)
    {
        return CreateWindowEx(exStyle, testClassName, windowTitle, WS_POPUP | WS_VISIBLE, x, y,
                              width, height, 0, 0, 0, nullptr);
    }

    // Handles messages as the loop would, until `done` holds or `limit` has passed.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            MSG message{};
            while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    static void PumpFor(std::chrono::milliseconds time)
    {
        PumpUntil([] { return false; }, time);
    }

    // The one SDL window there is.
    static SDL_Window* OnlySdlWindow()
    {
        for (Uint32 id = 1; id < 1000; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id))
                return window;
        }
        return nullptr;
    }

    static bool Got(HWND window, UINT message) { return !Logged(window, message).empty(); }

    // A saver's window: topmost over the whole screen, of a class with no
    // cursor, as the saver's class has none.
    static HWND MakeSaverWindow()
    {
        WNDCLASS saverClass{};
        saverClass.lpfnWndProc = LoggingWindowProc;
        saverClass.hbrBackground = GetStockObject(WHITE_BRUSH);
        saverClass.lpszClassName = "TestSaver";
        EXPECT_TRUE(RegisterClass(&saverClass));
        return CreateWindowEx(WS_EX_TOPMOST, "TestSaver", "", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, 0,
                              nullptr);
    }
};

TEST_F(SdlDisplayTest, TheScreenIsTheWholeDesktop)
{
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), shot->width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), shot->height);
}

TEST_F(SdlDisplayTest, AWindowShowsAtItsPlaceWithItsPixels)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    PumpFor(200ms);
    EXPECT_TRUE(XdoTool(std::string("search --name '") + windowTitle + "'"));
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->At(100, 60), 0xFFFFFFu);
    EXPECT_EQ(shot->At(299, 179), 0xFFFFFFu);
    EXPECT_EQ(shot->LitPixels(100, 60, 300, 180), 200 * 120);
    EXPECT_NE(shot->At(300, 180), 0xFFFFFFu); // just outside: the desktop

    MoveWindow(window, 20, 30, 200, 120, TRUE);
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> moved = Shot();
        return moved && moved->At(20, 30) == 0xFFFFFFu && moved->At(219, 149) == 0xFFFFFFu;
    }));

    // Larger: the window's pixels are made anew at its new size.
    MoveWindow(window, 20, 30, 260, 150, TRUE);
    EXPECT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> grown = Shot();
        return grown && grown->LitPixels(20, 30, 280, 180) == 260 * 150;
    }));
}

TEST_F(SdlDisplayTest, KeysAndTextArriveAsVirtualKeysAndAnsiCharacters)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    ASSERT_EQ(GetFocus(), window);
    ASSERT_TRUE(XdoTool("mousemove 150 100"));
    ASSERT_TRUE(XdoTool("key a Return F5 shift+b"));
    // Characters off the keyboard map: xdotool maps a spare key for each one
    // and undoes that after a pause, so they are read while it types.
    ChildProcess typist({"/usr/bin/xdotool", "type", "--delay", "150", "é€"},
                        {.log = home_.Root() + "/xdotool.log"});
    ASSERT_TRUE(PumpUntil([&] { return Logged(window, WM_CHAR).size() >= 5; }));
    PumpFor(100ms);

    std::vector<WPARAM> keys;
    for (const LoggedMessage& logged : Logged(window, WM_KEYDOWN))
        keys.push_back(logged.wParam);
    EXPECT_EQ(std::vector<WPARAM>(keys.begin(), keys.begin() + 5),
              (std::vector<WPARAM>{'A', VK_RETURN, 0x74, VK_SHIFT, 'B'}));
    std::vector<WPARAM> characters;
    for (const LoggedMessage& logged : Logged(window, WM_CHAR))
        characters.push_back(logged.wParam);
    // Return types its carriage return, as the old key translation made it.
    EXPECT_EQ(characters, (std::vector<WPARAM>{'a', '\r', 'B', 0xE9, 0x80}));
}

TEST_F(SdlDisplayTest, TheMouseArrivesInScreenCoordinatesOfTheWindowsPlace)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    ASSERT_TRUE(XdoTool("mousemove 130 90 click 1"));
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_LBUTTONUP); }));
    std::vector<LoggedMessage> presses = Logged(window, WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].lParam, MAKELPARAM(30, 30));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 130);
    EXPECT_EQ(cursor.y, 90);
}

TEST_F(SdlDisplayTest, AnUncoveredWindowIsShownAgainWithoutBeingPainted)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    PumpFor(200ms);
    std::size_t paints = Logged(window, WM_PAINT).size();
    std::size_t erases = Logged(window, WM_ERASEBKGND).size();

    // Another program's window over ours, then gone again.
    ChildProcess cover(
        {"/usr/bin/xlogo", "-geometry", "120x80+120+80", "-bg", "black", "-fg", "black"},
        {.log = home_.Root() + "/xlogo.log"});
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> shot = Shot();
        return shot && shot->At(180, 120) != 0xFFFFFFu;
    }));
    kill(cover.Pid(), SIGTERM);
    cover.WaitFor(2s);
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> shot = Shot();
        return shot && shot->LitPixels(100, 60, 300, 180) == 200 * 120;
    })) << "the uncovered part was not shown again";
    EXPECT_EQ(Logged(window, WM_PAINT).size(), paints);
    EXPECT_EQ(Logged(window, WM_ERASEBKGND).size(), erases);
}

// Pixels that only the screen has (drawn past the window manager) stay while
// nothing changes: nothing is presented again.
TEST_F(SdlDisplayTest, NothingIsPresentedWhileNothingChanges)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    PumpFor(100ms);
    SDL_Window* shown = OnlySdlWindow();
    ASSERT_NE(shown, nullptr);
    SDL_Surface* pixels = SDL_GetWindowSurface(shown);
    ASSERT_NE(pixels, nullptr);
    SDL_Rect mark{0, 0, 10, 10};
    SDL_FillRect(pixels, &mark, SDL_MapRGB(pixels->format, 0, 0, 0xFF));
    SDL_UpdateWindowSurface(shown);
    PumpFor(300ms);
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->At(105, 65), 0x0000FFu);

    InvalidateRect(window, nullptr, TRUE);
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> again = Shot();
        return again && again->At(105, 65) == 0xFFFFFFu;
    }));
}

void Paint(HWND window, std::int16_t brush, const RECT& area)
{
    HDC dc = GetDC(window);
    SelectObject(dc, GetStockObject(brush));
    PatBlt(dc, area.left, area.top, static_cast<std::int16_t>(area.right - area.left),
           static_cast<std::int16_t>(area.bottom - area.top), PATCOPY);
    ReleaseDC(window, dc);
}

// A palette change shows in every pixel of the colours it changed, the rest
// stays, and pixels drawn just before it show in the new colours.
TEST_F(SdlDisplayTest, APaletteChangeShowsInEveryPixelOfTheColoursItChanged)
{
    HWND window = MakePopup(100, 60, 200, 120); // white
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    Paint(window, BLACK_BRUSH, RECT{0, 0, 100, 120});
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> shot = Shot();
        return shot && shot->At(150, 100) == 0x000000u && shot->At(250, 100) == 0xFFFFFFu;
    }));

    Paint(window, WHITE_BRUSH, RECT{0, 90, 50, 120});    // a colour that stays
    Paint(window, BLACK_BRUSH, RECT{150, 90, 200, 120}); // the colour that changes
    SystemPalette& palette = TheSystemPalette();
    palette.entries[0] = PALETTEENTRY{0xFF, 0, 0, 0}; // black becomes red
    ++palette.version;
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> shot = Shot();
        return shot && shot->At(150, 100) == 0xFF0000u;
    }));
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->At(100, 60), 0xFF0000u);
    EXPECT_EQ(shot->At(199, 149), 0xFF0000u);
    EXPECT_EQ(shot->At(120, 170), 0xFFFFFFu);
    EXPECT_EQ(shot->At(250, 100), 0xFFFFFFu);
    EXPECT_EQ(shot->At(275, 170), 0xFF0000u);
}

TEST_F(SdlDisplayTest, TheFullscreenWindowCoversTheScreenHidesTheCursorAndHoldsTheInput)
{
    HWND saver = MakeSaverWindow();
    ASSERT_TRUE(PumpUntil([&] { return Got(saver, WM_PAINT); }));
    ASSERT_TRUE(PumpUntil([] { return SDL_GetGrabbedWindow() != nullptr; }))
        << "the saver did not grab the input";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->LitPixels(0, 0, shot->width, shot->height), shot->width * shot->height);

    ASSERT_TRUE(XdoTool("key x"));
    ASSERT_TRUE(PumpUntil([&] { return Got(saver, WM_KEYDOWN); }));
    DestroyWindow(saver);
    EXPECT_EQ(SDL_GetGrabbedWindow(), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// What of the saver's window the server shows before the saver draws it
// (mapped again after the window manager unmapped it) is black, never what
// was there before: cleared by another client, its pixels turn black.
TEST_F(SdlDisplayTest, TheServerClearsTheFullscreenWindowToBlack)
{
    HWND saver = MakeSaverWindow();
    ASSERT_TRUE(PumpUntil([&] { return Got(saver, WM_PAINT); }));
    PumpFor(200ms);
    ASSERT_EQ(Shot()->At(10, 10), 0xFFFFFFu);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(OnlySdlWindow(), &info));
    if (info.subsystem != SDL_SYSWM_X11)
        GTEST_SKIP() << "not an X11 window";
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XClearArea(other, info.info.x11.window, 0, 0, 0, 0, False);
    XSync(other, False);
    XCloseDisplay(other);
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->LitPixels(0, 0, shot->width, shot->height), 0);
    DestroyWindow(saver);
}

// A window that comes up under the hidden cursor (the password prompt over
// the saver) shows its class's arrow at once, before the pointer moves.
TEST_F(SdlDisplayTest, AWindowComingUpUnderTheHiddenCursorShowsItsArrow)
{
    ASSERT_TRUE(XdoTool("mousemove 300 200"));
    HWND saver = MakeSaverWindow(); // no cursor: hidden over it
    ASSERT_TRUE(PumpUntil([] { return SDL_GetGrabbedWindow() != nullptr; }));
    ASSERT_TRUE(PumpUntil([] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == 300 && at.y == 200;
    }));
    SendMessage(saver, WM_SETCURSOR, saver, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    HWND prompt = CreateWindowEx(0, testClassName, "prompt", WS_POPUP | WS_VISIBLE, 200, 150, 200,
                                 100, saver, 0, 0, nullptr);
    ASSERT_NE(prompt, 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    DestroyWindow(prompt);
    DestroyWindow(saver);
}

// The click that ends the saver moves the pointer a pixel just before the
// window goes; the move must hold.
TEST_F(SdlDisplayTest, APointerMoveJustBeforeTheFullscreenWindowGoesHolds)
{
    HWND saver = MakeSaverWindow();
    ASSERT_TRUE(PumpUntil([] { return SDL_GetGrabbedWindow() != nullptr; }));
    ASSERT_TRUE(XdoTool("mousemove 200 150"));
    ASSERT_TRUE(PumpUntil([] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == 200 && at.y == 150;
    }));
    SetCursorPos(201, 149);
    DestroyWindow(saver);
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    EXPECT_EQ(x, 201);
    EXPECT_EQ(y, 149);
}

TEST_F(SdlDisplayTest, AnotherProgramTakingTheFocusDeactivatesTheApplication)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(
        PumpUntil([&] { return Got(window, WM_PAINT) && SDL_GetKeyboardFocus() != nullptr; }));
    ASSERT_EQ(GetActiveWindow(), window);
    ChildProcess other(
        {"/usr/bin/xlogo", "-name", "nimbrel-focus-thief", "-geometry", "50x50+400+400"},
        {.log = home_.Root() + "/xlogo.log"});
    ASSERT_TRUE(
        PumpUntil([] { return XdoTool("search --sync --name nimbrel-focus-thief windowfocus"); }));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == 0; }));
    std::vector<LoggedMessage> deactivations = Logged(window, WM_ACTIVATEAPP);
    ASSERT_FALSE(deactivations.empty());
    EXPECT_EQ(deactivations.back().wParam, FALSE);
}

// A closed window is the system menu's Close for its window, which may
// refuse it; a signal ends the message loop.
TEST_F(SdlDisplayTest, AClosedWindowIsItsSystemCloseAndASignalEndsTheLoop)
{
    HWND window = MakePopup(100, 60, 200, 120);
    ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_PAINT); }));
    testLog.respond = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SYSCOMMAND)
            return 0; // refused, as the saver refuses it
        return std::nullopt;
    };
    for (Uint32 type : {Uint32{SDL_WINDOWEVENT}, Uint32{SDL_QUIT}}) {
        SDL_Event closed{};
        closed.type = type;
        closed.window.event = SDL_WINDOWEVENT_CLOSE;
        closed.window.windowID = SDL_GetWindowID(OnlySdlWindow());
        SDL_PushEvent(&closed);
    }
    ASSERT_TRUE(PumpUntil([&] { return Logged(window, WM_SYSCOMMAND).size() == 2; }));
    EXPECT_EQ(Logged(window, WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
    EXPECT_EQ(Logged(window, WM_SYSCOMMAND)[1].wParam, SC_CLOSE);
    EXPECT_TRUE(Logged(window, WM_CLOSE).empty());

    RequestCloseFromSignal();
    MSG message{};
    while (GetMessage(&message, 0, 0, 0))
        DispatchMessage(&message);
    EXPECT_TRUE(IsWindow(window));
}

// Another program hands over a window (its preview, a lock screen): the
// saver draws there, reads no input from it and grabs nothing.
TEST_F(SdlDisplayTest, TheFullscreenWindowCanShowInAWindowHandedOver)
{
    ChildProcess host(
        {"/usr/bin/xlogo", "-name", "nimbrel-host-window", "-geometry", "300x200+40+30"},
        {.log = home_.Root() + "/xlogo.log"});
    unsigned long hostWindow = FirstChildXWindow(FindXWindow("nimbrel-host-window"));
    ASSERT_NE(hostWindow, 0u);                // the logo's own window, without children over it
    SetDisplayBackend(MakeHeadlessDisplay()); // SDL's own display gone first
    std::string error;
    std::unique_ptr<DisplayBackend> display = MakeSdlDisplay(SdlDisplayOptions{hostWindow}, error);
    ASSERT_TRUE(display) << error;
    SetDisplayBackend(std::move(display));
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 300);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 200);

    HWND saver = MakePopup(0, 0, 300, 200, WS_EX_TOPMOST);
    ASSERT_TRUE(PumpUntil([&] {
        std::optional<Screenshot> shot = Shot();
        return shot && shot->LitPixels(41, 31, 341, 231) == 300 * 200 &&
               shot->At(41, 31) == 0xFFFFFFu && shot->At(340, 230) == 0xFFFFFFu;
    }));
    EXPECT_EQ(SDL_GetGrabbedWindow(), nullptr);
    ASSERT_TRUE(XdoTool("mousemove 100 100 click 1 key x"));
    PumpFor(300ms);
    EXPECT_FALSE(Got(saver, WM_LBUTTONDOWN));
    EXPECT_FALSE(Got(saver, WM_MOUSEMOVE));
}

} // namespace
