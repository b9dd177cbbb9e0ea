// The active window and the keyboard focus, with the messages that go with
// them. A window that answers WM_NCACTIVATE(FALSE) with 0 refuses to let the
// activation go, and stays active.
#include "platform/user/window_internal.h"

namespace {

// Walks a copy of the list, because a handler may create, destroy or reorder top-level windows
// during the sends. Each handle is looked up again just before its turn, so a window destroyed by
// an earlier handler is skipped.
void TellAllTopLevel(UINT message, WPARAM wParam)
{
    for (HWND window : std::vector<HWND>(WindowManager.topLevel))
        if (Window* record = WindowOf(window); record && !record->destroying)
            SendMessage(window, message, wParam, 0);
}

// With keep 0, whichever window has the focus loses it. The record is cleared before the message,
// so a WM_KILLFOCUS handler that calls GetFocus gets 0.
void LoseFocusOutside(HWND keep)
{
    HWND focus = WindowManager.focus;
    if (focus == 0 || (keep != 0 && IsSelfOrDescendant(keep, focus)))
        return;
    WindowManager.focus = 0;
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
}

bool CanTakeActivation(HWND window, HWND leaving)
{
    Window* record = WindowOf(window);
    return record != nullptr && window != leaving && !record->destroying && IsTopLevel(*record) &&
           (record->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

} // namespace

// Returns FALSE when the old window refuses and forced is not set; nothing has changed by then.
BOOL ActivateWindow(HWND window, WPARAM how, bool forced)
{
    HWND old = WindowManager.active;
    if (old == window)
        return TRUE;
    Window* oldRecord = WindowOf(old);
    bool hadActive = oldRecord != nullptr;
    if (hadActive && !oldRecord->destroying) {
        if (SendMessage(old, WM_NCACTIVATE, FALSE, 0) == 0 && !forced)
            return FALSE;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(window, 0));
    }
    // The old window's handlers have just run and may have destroyed the new window; then no
    // window becomes active.
    if (WindowOf(window) == nullptr)
        window = 0;
    // Stored before the new window hears of it: a SetFocus call inside its WM_ACTIVATE handler
    // then finds its top-level window already active and does not activate it a second time.
    WindowManager.active = window;
    LoseFocusOutside(window);
    if (window == 0) {
        if (hadActive)
            TellAllTopLevel(WM_ACTIVATEAPP, FALSE);
        return TRUE;
    }
    RaiseTopLevel(window);
    SurfaceRaised(window);
    // Sent when no window was active before; a move from one window to another sends no
    // WM_ACTIVATEAPP.
    if (old == 0)
        TellAllTopLevel(WM_ACTIVATEAPP, TRUE);
    SendMessage(window, WM_NCACTIVATE, TRUE, 0);
    SendMessage(window, WM_ACTIVATE, how, MAKELPARAM(old, 0));
    // The procedure may have put the focus on one of its children already.
    if (WindowManager.active == window && !IsSelfOrDescendant(window, WindowManager.focus))
        SetFocus(window);
    return TRUE;
}

// Prefers the owner, then the first fitting window in list order. If none fits, next stays 0 and
// the activation is cleared. The call is forced, so the leaving window cannot refuse.
void PassActivationOn(HWND leaving)
{
    if (WindowManager.active != leaving)
        return;
    HWND next = 0;
    if (Window* record = WindowOf(leaving); record && CanTakeActivation(record->owner, leaving))
        next = record->owner;
    for (HWND window : WindowManager.topLevel) {
        if (next != 0)
            break;
        if (CanTakeActivation(window, leaving))
            next = window;
    }
    ActivateWindow(next, WA_ACTIVE, true);
}

void DropFocusAndCaptureIn(HWND root)
{
    if (IsSelfOrDescendant(root, WindowManager.focus))
        WindowManager.focus = 0;
    if (IsSelfOrDescendant(root, WindowManager.capture))
        WindowManager.capture = 0;
}

HWND SetFocus(HWND window)
{
    if (window != 0) {
        Window* record = WindowOf(window);
        if (record == nullptr || record->destroying || !IsEnabledChain(window))
            return 0;
        HWND topLevel = TopLevelOf(window);
        if (topLevel != WindowManager.active && !ActivateWindow(topLevel, WA_ACTIVE, false))
            return 0;
    }
    // Read after the activation, which may itself have given the focus to the top-level window;
    // that window must then get the WM_KILLFOCUS.
    HWND previous = WindowManager.focus;
    if (previous == window)
        return previous;
    if (previous != 0)
        SendMessage(previous, WM_KILLFOCUS, window, 0);
    WindowManager.focus = window;
    if (window != 0)
        SendMessage(window, WM_SETFOCUS, previous, 0);
    return previous;
}

HWND GetFocus()
{
    return WindowManager.focus;
}

HWND GetActiveWindow()
{
    return WindowManager.active;
}

HWND SetActiveWindow(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr || !IsTopLevel(*record))
        return 0;
    HWND previous = WindowManager.active;
    return ActivateWindow(window, WA_ACTIVE, false) ? previous : 0;
}
