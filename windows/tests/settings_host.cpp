// Plays the system's screen saver settings for the tests under Wine: makes a
// window, hands it to nimbrel.scr as Windows does, and checks through the
// windows' own calls what the saver does with it.
//   settings_host preview  SCR          /p: a child covers the client area,
//                                       follows a resize, and the saver ends
//                                       with 0 when the window is destroyed
//   settings_host password SCR NEW [OLD]
//                                       /a: types OLD (when given), then NEW
//                                       twice and Return into the
//                                       change-password dialog
//   settings_host setup    SCR          /c: Return in the setup dialog
//   settings_host orphan   SCR          /c: the window goes under the dialog,
//                                       and the saver ends with 1
//   settings_host hold     SCR PASSWORD /s, protected by PASSWORD: one topmost
//                                       window over each monitor, which comes
//                                       back when moved, hidden or covered;
//                                       a key and PASSWORD end it with 0
// Prints what it saw; exits 0 when the saver did what it should.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD patienceMs = 15000;

struct SaverProcess {
    PROCESS_INFORMATION info{};
};

// The saver under test, ended when a check fails, so that none is left.
HANDLE runningSaver = nullptr;

[[noreturn]] void Fail(const char* what)
{
    if (runningSaver != nullptr)
        TerminateProcess(runningSaver, 99);
    std::printf("settings_host: %s\n", what);
    std::fflush(stdout);
    std::exit(1);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window of the settings; a topmost one at the given place covers the
// saver for the test of its hold.
HWND MakeHostWindow(DWORD extendedStyle = 0, int left = 40, int top = 40)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "NimbrelSettingsHost";
    RegisterClassA(&windowClass);
    HWND window =
        CreateWindowExA(extendedStyle, windowClass.lpszClassName, "settings", WS_POPUP | WS_VISIBLE,
                        left, top, 200, 150, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        Fail("cannot make the host window");
    return window;
}

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Pumps the host's messages until `done` holds or the patience runs out.
template <typename Condition> bool PumpUntil(Condition done)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < patienceMs) {
        Pump();
        if (done())
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

SaverProcess Start(const std::string& scr, const std::string& arguments)
{
    std::string commandLine = "\"" + scr + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    SaverProcess saver;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &saver.info))
        Fail("cannot start the saver");
    runningSaver = saver.info.hProcess;
    std::printf("settings_host: started %s\n", commandLine.c_str());
    return saver;
}

bool Ended(const SaverProcess& saver)
{
    return WaitForSingleObject(saver.info.hProcess, 0) == WAIT_OBJECT_0;
}

DWORD ExitCodeOf(const SaverProcess& saver)
{
    if (!PumpUntil([&] { return Ended(saver); }))
        Fail("the saver did not end");
    DWORD code = 0;
    GetExitCodeProcess(saver.info.hProcess, &code);
    return code;
}

struct Search {
    DWORD process = 0;
    HWND found = nullptr;
};

BOOL CALLBACK TakeChildOfProcess(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<Search*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.process && IsWindowVisible(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND SaverChild(HWND host, const SaverProcess& saver)
{
    Search search{saver.info.dwProcessId};
    EnumChildWindows(host, TakeChildOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND SaverTopLevel(const SaverProcess& saver)
{
    Search search{saver.info.dwProcessId};
    EnumWindows(TakeChildOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The child's rectangle in its parent's client coordinates.
RECT InParent(HWND child, HWND parent)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool CoversClientArea(HWND child, HWND host)
{
    RECT client{};
    GetClientRect(host, &client);
    RECT rect = InParent(child, host);
    return EqualRect(&rect, &client) != FALSE;
}

void Report(const char* what, HWND child, HWND host)
{
    RECT rect = InParent(child, host);
    std::printf("settings_host: %s: the child is at %ld,%ld-%ld,%ld\n", what, rect.left, rect.top,
                rect.right, rect.bottom);
}

int Preview(const std::string& scr)
{
    HWND host = MakeHostWindow();
    SaverProcess saver = Start(scr, "/p " + std::to_string(reinterpret_cast<std::uintptr_t>(host)));
    HWND child = nullptr;
    if (!PumpUntil([&] { return (child = SaverChild(host, saver)) != nullptr; }))
        Fail("no visible child window of the saver in the host window");
    if (!PumpUntil([&] { return CoversClientArea(child, host); }))
        Fail("the child does not cover the host's client area");
    Report("at first", child, host);
    if (IsWindowEnabled(child))
        Fail("the child takes input");
    SetWindowPos(host, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!PumpUntil([&] { return CoversClientArea(child, host); }))
        Fail("the child did not follow the host's new size");
    Report("after a resize to 320x240", child, host);
    if (Ended(saver))
        Fail("the saver ended while its window was there");
    DestroyWindow(host);
    DWORD code = ExitCodeOf(saver);
    std::printf("settings_host: the host window went; the saver ended with %lu\n", code);
    return code == 0 ? 0 : 1;
}

// Presses a key in the window as the keyboard would: down and up, which the
// saver's message loop turns into a character too.
void Press(HWND window, UINT virtualKey)
{
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageA(window, WM_KEYDOWN, virtualKey, 1 | (static_cast<LPARAM>(scan) << 16));
    PostMessageA(window, WM_KEYUP, virtualKey,
                 1 | (static_cast<LPARAM>(scan) << 16) | (LPARAM{3} << 30));
    Pump();
    Sleep(30);
}

void Type(HWND window, const std::string& text)
{
    for (char c : text)
        Press(window, static_cast<UINT>(VkKeyScanA(c) & 0xFF));
}

// Starts the saver with a dialog owned by the host; returns its window,
// checked to be owned by the host, which it disables.
HWND OwnedDialog(HWND host, const SaverProcess& saver)
{
    HWND dialog = nullptr;
    if (!PumpUntil([&] { return (dialog = SaverTopLevel(saver)) != nullptr; }))
        Fail("the saver showed no dialog");
    if (GetWindow(dialog, GW_OWNER) != host)
        Fail("the dialog is not owned by the host window");
    if (IsWindowEnabled(host))
        Fail("the host window stays enabled under its dialog");
    std::printf("settings_host: the dialog is owned by the host, which it disables\n");
    return dialog;
}

int Dialog(const std::string& scr, const std::string& switchLetter, const std::string& password,
           const std::string& oldPassword)
{
    HWND host = MakeHostWindow();
    const std::string number = std::to_string(reinterpret_cast<std::uintptr_t>(host));
    SaverProcess saver = Start(scr, switchLetter == "a" ? "/a " + number : "/c:" + number);
    HWND dialog = OwnedDialog(host, saver);
    Sleep(300); // the dialog has set its focus
    if (switchLetter == "a") {
        if (!oldPassword.empty()) {
            Type(dialog, oldPassword);
            Press(dialog, VK_TAB);
        }
        Type(dialog, password);
        Press(dialog, VK_TAB);
        Type(dialog, password);
    }
    Press(dialog, VK_RETURN);
    DWORD code = ExitCodeOf(saver);
    std::printf("settings_host: Return ended the dialog with %lu\n", code);
    if (!IsWindowEnabled(host))
        Fail("the host window stays disabled after its dialog");
    return code == 1 ? 0 : 1;
}

BOOL CALLBACK TakeMonitor(HMONITOR, HDC, LPRECT rect, LPARAM lParam)
{
    reinterpret_cast<std::vector<RECT>*>(lParam)->push_back(*rect);
    return TRUE;
}

BOOL CALLBACK TakeWindowOfProcess(HWND window, LPARAM lParam)
{
    auto& found = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found.first && IsWindowVisible(window))
        found.second.push_back(window);
    return TRUE;
}

// True when each monitor has one visible topmost window of the saver over
// it, all of it.
bool OneTopmostViewEach(const SaverProcess& saver, std::vector<HWND>& views)
{
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, TakeMonitor, reinterpret_cast<LPARAM>(&monitors));
    std::pair<DWORD, std::vector<HWND>> found{saver.info.dwProcessId, {}};
    EnumWindows(TakeWindowOfProcess, reinterpret_cast<LPARAM>(&found));
    views = found.second;
    if (views.size() != monitors.size())
        return false;
    for (const RECT& monitor : monitors) {
        int covering = 0;
        for (HWND view : views) {
            RECT rect{};
            GetWindowRect(view, &rect);
            if (EqualRect(&rect, &monitor) && (GetWindowLongA(view, GWL_EXSTYLE) & WS_EX_TOPMOST))
                ++covering;
        }
        if (covering != 1)
            return false;
    }
    return true;
}

bool Above(HWND window, HWND below)
{
    for (HWND above = GetWindow(below, GW_HWNDPREV); above != nullptr;
         above = GetWindow(above, GW_HWNDPREV)) {
        if (above == window)
            return true;
    }
    return false;
}

int Hold(const std::string& scr, const std::string& password)
{
    SaverProcess saver = Start(scr, "/s");
    std::vector<HWND> views;
    if (!PumpUntil([&] { return OneTopmostViewEach(saver, views); }))
        Fail("the saver did not show one topmost window over each monitor");
    std::printf("settings_host: one topmost window over each of %zu monitors\n", views.size());
    HWND view = views.front();
    RECT place{};
    GetWindowRect(view, &place);
    MoveWindow(view, place.left + 100, place.top + 50, 300, 200, TRUE);
    if (!PumpUntil([&] { return OneTopmostViewEach(saver, views); }))
        Fail("a window of the saver that another program moved stayed moved");
    ShowWindow(view, SW_HIDE);
    if (!PumpUntil([&] { return IsWindowVisible(view) != FALSE; }))
        Fail("a window of the saver that another program hid stayed hidden");
    HWND cover = MakeHostWindow(WS_EX_TOPMOST, place.left, place.top);
    SetForegroundWindow(cover);
    if (!PumpUntil([&] { return Above(view, cover); }))
        Fail("a topmost window of another program stayed over the saver");
    std::printf("settings_host: moved, hidden and covered, the saver's window came back on top\n");
    if (Ended(saver))
        Fail("the protected saver ended without its password");
    Press(view, VK_SPACE);
    Sleep(500); // the prompt has come
    Type(view, password);
    Press(view, VK_RETURN);
    DWORD code = ExitCodeOf(saver);
    std::printf("settings_host: a key and the password ended the saver with %lu\n", code);
    DestroyWindow(cover);
    return code == 0 ? 0 : 1;
}

int Orphan(const std::string& scr)
{
    HWND host = MakeHostWindow();
    SaverProcess saver = Start(scr, "/c:" + std::to_string(reinterpret_cast<std::uintptr_t>(host)));
    OwnedDialog(host, saver);
    DestroyWindow(host);
    DWORD code = ExitCodeOf(saver);
    std::printf("settings_host: the owner went; the saver ended with %lu\n", code);
    return code == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc > 2 && mode == "preview")
        return Preview(argv[2]);
    if (argc > 3 && mode == "password")
        return Dialog(argv[2], "a", argv[3], argc > 4 ? argv[4] : "");
    if (argc > 2 && mode == "setup")
        return Dialog(argv[2], "c", "", "");
    if (argc > 2 && mode == "orphan")
        return Orphan(argv[2]);
    if (argc > 3 && mode == "hold")
        return Hold(argv[2], argv[3]);
    std::printf("usage: settings_host preview|setup|orphan SCR | password SCR NEW [OLD] | hold SCR "
                "PASSWORD\n");
    return 2;
}
