#include "platform/display/windows/native_hold.h"

#include <algorithm>

namespace {

struct HoldRecord {
    HHOOK keyboardHook = nullptr;
    std::vector<NativeView> views;
};

HoldRecord Hold;

bool SwitchesAway(const KBDLLHOOKSTRUCT& key)
{
    switch (key.vkCode) {
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
        return true;
    case VK_TAB:
        return (key.flags & LLKHF_ALTDOWN) != 0;
    case VK_ESCAPE:
        return (key.flags & LLKHF_ALTDOWN) != 0 || (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    default:
        return false;
    }
}

bool OfThisProcess(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// Runs on this thread while it waits for messages: the keys that would
// switch away never reach the system and go to the saver as keys. So does
// every key while another program has the foreground (the system refused
// it to the saver), which would otherwise type into that program unseen
// under the saver.
LRESULT CALLBACK HeldKeyboard(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        HWND foreground = GetForegroundWindow();
        if (SwitchesAway(key) || foreground == nullptr || !OfThisProcess(foreground)) {
            if (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)
                NativeSink().KeyDown(key.vkCode);
            else
                NativeSink().KeyUp(key.vkCode);
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

const NativeView* HeldView(HWND handle)
{
    auto found = std::find_if(Hold.views.begin(), Hold.views.end(),
                              [handle](const NativeView& view) { return view.handle == handle; });
    return found == Hold.views.end() ? nullptr : &*found;
}

// A visible window of another program above the view, over part of it.
bool CoveredByAnother(const NativeView& view)
{
    for (HWND above = GetWindow(view.handle, GW_HWNDPREV); above != nullptr;
         above = GetWindow(above, GW_HWNDPREV)) {
        RECT rect{};
        RECT common{};
        if (IsWindowVisible(above) && !OfThisProcess(above) && GetWindowRect(above, &rect) &&
            IntersectRect(&common, &rect, &view.place))
            return true;
    }
    return false;
}

} // namespace

void TakeHold(const std::vector<NativeView>& views)
{
    Hold.views = views;
    if (Hold.keyboardHook == nullptr)
        Hold.keyboardHook =
            SetWindowsHookExA(WH_KEYBOARD_LL, HeldKeyboard, GetModuleHandleA(nullptr), 0);
    KeepHold();
}

void ReleaseHold()
{
    if (Hold.keyboardHook != nullptr)
        UnhookWindowsHookEx(Hold.keyboardHook);
    Hold.keyboardHook = nullptr;
    Hold.views.clear();
}

void KeepHold()
{
    if (Hold.views.empty())
        return;
    HWND foreground = GetForegroundWindow();
    bool lost = foreground == nullptr || !OfThisProcess(foreground);
    for (const NativeView& view : Hold.views) {
        if (IsIconic(view.handle) || !IsWindowVisible(view.handle) || CoveredByAnother(view))
            lost = true;
    }
    if (!lost)
        return;
    NativeDisplay.placing = true;
    for (const NativeView& view : Hold.views) {
        if (IsIconic(view.handle))
            ShowWindow(view.handle, SW_RESTORE);
        SetWindowPos(view.handle, HWND_TOPMOST, view.place.left, view.place.top,
                     view.place.right - view.place.left, view.place.bottom - view.place.top,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    NativeDisplay.placing = false;
    if (foreground == nullptr || !OfThisProcess(foreground)) {
        SetForegroundWindow(Hold.views.front().handle);
        SetFocus(Hold.views.front().handle);
    }
}

void KeepHeldPlace(HWND handle, WINDOWPOS& position)
{
    const NativeView* view = HeldView(handle);
    if (view == nullptr || NativeDisplay.placing || NativeDisplay.destroying)
        return;
    position.x = view->place.left;
    position.y = view->place.top;
    position.cx = view->place.right - view->place.left;
    position.cy = view->place.bottom - view->place.top;
    position.flags &= ~(SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    if ((position.flags & SWP_NOZORDER) == 0)
        position.hwndInsertAfter = HWND_TOPMOST;
}
