// The input source: keys go to the focus window (or the active window when
// nothing has the focus), the mouse to the capture window or the window under
// the cursor, both chosen when the message is read from the queue. A
// disabled window takes no input.
#include "platform/user/input.h"

#include "platform/user/window_internal.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr BYTE keyDown = 0x80;
constexpr BYTE keyToggled = 0x01;
constexpr DWORD altHeldBit = 1u << 29;
constexpr DWORD wasDownBit = 1u << 30;
constexpr DWORD releasedBit = 1u << 31;
constexpr DWORD doubleClickMs = 500;
constexpr int doubleClickDistance = 2;

struct LastClick {
    HWND window = 0;
    UINT message = 0;
    DWORD tick = 0;
    POINT at{};
};

// Both tables use the same state bytes but run at different times: keys changes as input is fed
// in, handledKeys when NoteInputMessageTaken sees the message.
struct InputRecord {
    std::array<BYTE, 256> keys{};        // as fed in, for GetAsyncKeyState
    std::array<BYTE, 256> handledKeys{}; // as of the message being handled
    LastClick lastClick;
};

InputRecord Input;

bool IsDown(WPARAM key)
{
    return (Input.keys[key & 0xFF] & keyDown) != 0;
}

// A key release without Alt gives 0xC0000001: repeat count 1, previously down, released.
LPARAM KeyData(bool altHeld, bool wasDown, bool released)
{
    DWORD data = 1; // repeat count
    if (altHeld)
        data |= altHeldBit;
    if (wasDown)
        data |= wasDownBit;
    if (released)
        data |= releasedBit;
    return static_cast<LPARAM>(data);
}

WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if (IsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PointParam(POINT at)
{
    // The casts keep a negative coordinate as 16 bits: -3 becomes 0xFFFD and does not spill into
    // the other half.
    return MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
}

void ActivateOnClick(HWND window)
{
    HWND topLevel = TopLevelOf(window);
    if (topLevel != 0 && topLevel != WindowManager.active && IsEnabledChain(topLevel))
        ActivateWindow(topLevel, WA_CLICKACTIVE, false);
}

// A second press of the same button on the same spot of a window whose class
// asks for them, soon enough (by the time the presses were fed in), is a
// double click. Only a press being read (`taken`) counts as the last click.
UINT WithDoubleClick(HWND window, UINT message, POINT at, DWORD now, bool taken)
{
    Window* record = WindowOf(window);
    LastClick& last = Input.lastClick;
    bool wanted = record && record->windowClass && (record->windowClass->info.style & CS_DBLCLKS);
    // A left press at tick 1000 followed by one at 1400, 2 pixels away, is a double click; 3
    // pixels or 501 ms make it a single press. The unsigned subtraction survives a wrap of the
    // tick count.
    if (wanted && last.window == window && last.message == message &&
        now - last.tick <= doubleClickMs && std::abs(at.x - last.at.x) <= doubleClickDistance &&
        std::abs(at.y - last.at.y) <= doubleClickDistance) {
        // Forgetting the pair makes a quick third press a single press again.
        if (taken)
            last = LastClick{};
        // The distance from press to double click is 2 for each of the three buttons, so the left
        // button's pair serves them all.
        return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    }
    if (taken)
        last = LastClick{window, message, now, at};
    return message;
}

bool IsPress(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

void PressInto(BYTE& state)
{
    bool wasDown = (state & keyDown) != 0;
    // Auto-repeat presses an already held key again, so the toggle flips only on the change from
    // up to down: 0x00 becomes 0x81, a repeat leaves 0x81, and after a release (0x01) the next
    // press gives 0x80.
    state = static_cast<BYTE>((wasDown ? state : state ^ keyToggled) | keyDown);
}

void ReleaseInto(BYTE& state)
{
    state = static_cast<BYTE>(state & ~keyDown);
}

} // namespace

HWND CurrentKeyTarget()
{
    HWND target = WindowManager.focus != 0 ? WindowManager.focus : WindowManager.active;
    return IsEnabledChain(target) ? target : 0;
}

// Fills in the window and the client position of a message that so far carries a screen point;
// false means it has no taker. With `taken` false this is a mere look, so neither activation nor
// the last click changes. A capture window skips the hit test and the activation.
bool RouteMouseMessage(MSG* message, bool taken)
{
    const POINT at = message->pt;
    HWND target = WindowManager.capture;
    if (target == 0) {
        LRESULT code = HTNOWHERE;
        target = WindowAt(at, &code);
        if (target == 0)
            return false;
        if (taken && IsPress(message->message)) {
            ActivateOnClick(target);
            // Activation can run window procedures, and one of them may have destroyed the target.
            if (WindowOf(target) == nullptr)
                return false;
        }
        // The system menu command carries the point in screen coordinates, unlike the client
        // coordinates of the ordinary path below.
        if (code == HTSYSMENU && message->message == WM_LBUTTONDOWN && IsEnabledChain(target)) {
            *message = MSG{target, WM_SYSCOMMAND, SC_MOUSEMENU, PointParam(at), message->time, at};
            return true;
        }
        if (code != HTCLIENT)
            return false;
    }
    if (!IsEnabledChain(target))
        return false;
    if (IsPress(message->message))
        message->message = WithDoubleClick(target, message->message, at, message->time, taken);
    POINT client = at;
    ScreenToClient(target, &client);
    message->hwnd = target;
    message->lParam = PointParam(client);
    return true;
}

void NoteInputMessageTaken(const MSG& message)
{
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        PressInto(Input.handledKeys[message.wParam & 0xFF]);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        ReleaseInto(Input.handledKeys[message.wParam & 0xFF]);
        break;
    case WM_LBUTTONDOWN:
    // A double click replaces the press message, so it must count as a press here too.
    case WM_LBUTTONDBLCLK:
        PressInto(Input.handledKeys[VK_LBUTTON]);
        break;
    case WM_LBUTTONUP:
        ReleaseInto(Input.handledKeys[VK_LBUTTON]);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        PressInto(Input.handledKeys[VK_RBUTTON]);
        break;
    case WM_RBUTTONUP:
        ReleaseInto(Input.handledKeys[VK_RBUTTON]);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        PressInto(Input.handledKeys[VK_MBUTTON]);
        break;
    case WM_MBUTTONUP:
        ReleaseInto(Input.handledKeys[VK_MBUTTON]);
        break;
    default:
        break;
    }
}

void InputKeyDown(WPARAM virtualKey)
{
    BYTE& state = Input.keys[virtualKey & 0xFF];
    // Read before PressInto sets the bit, since it tells a repeat from a first press.
    bool wasDown = (state & keyDown) != 0;
    PressInto(state);
    HWND target = CurrentKeyTarget();
    // The key table is already updated, so a key without a target still counts for later Alt and
    // Shift checks.
    if (target == 0)
        return;
    bool altHeld = IsDown(VK_MENU);
    bool system = altHeld || virtualKey == VK_MENU || virtualKey == VK_F10;
    PostInputMessage(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey,
                     KeyData(altHeld, wasDown, false));
}

void InputKeyUp(WPARAM virtualKey)
{
    // Read before the key is cleared, so that releasing Alt itself is still a system key. Its own
    // release then leaves out the Alt bit in KeyData.
    bool altHeld = IsDown(VK_MENU);
    Input.keys[virtualKey & 0xFF] &= static_cast<BYTE>(~keyDown);
    HWND target = CurrentKeyTarget();
    if (target == 0)
        return;
    bool system = altHeld || virtualKey == VK_F10;
    PostInputMessage(target, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey,
                     KeyData(altHeld && virtualKey != VK_MENU, true, true));
}

void InputChar(char character)
{
    HWND target = CurrentKeyTarget();
    if (target == 0)
        return;
    bool altHeld = IsDown(VK_MENU);
    // Goes through unsigned char because, where char is signed, a character such as 0xE9 would be
    // widened with its sign.
    PostInputMessage(target, altHeld ? WM_SYSCHAR : WM_CHAR,
                     static_cast<WPARAM>(static_cast<unsigned char>(character)),
                     KeyData(altHeld, false, false));
}

void InputMouseMove(std::int16_t screenX, std::int16_t screenY)
{
    POINT at = PointUnderShownPixel(POINT{screenX, screenY});
    // The cursor must move first: the message is posted without a position.
    MoveCursorTo(at.x, at.y);
    PostMouseInputMessage(WM_MOUSEMOVE, MouseKeyFlags());
}

// Asks the window under the cursor to set its shape, as though the mouse had moved there. While a
// window holds the capture the cursor is left alone.
void ChooseCursorUnderIt()
{
    if (WindowManager.capture != 0)
        return;
    POINT at{};
    GetCursorPos(&at);
    LRESULT code = HTNOWHERE;
    HWND target = WindowAt(at, &code);
    if (target != 0 && IsEnabledChain(target))
        SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(code, WM_MOUSEMOVE));
}

void InputCursorPlaced(std::int16_t screenX, std::int16_t screenY)
{
    POINT at = PointUnderShownPixel(POINT{screenX, screenY});
    MoveCursorTo(at.x, at.y);
}

void InputNoPointer()
{
    MoveCursorOffScreen();
}

void InputMouseButton(MouseButton button, bool down)
{
    struct ButtonMessages {
        WPARAM key;
        UINT press;
        UINT release;
    };
    constexpr std::array<ButtonMessages, 3> buttons{{
        {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
        {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
    }};
    // The enum's value picks the row, so the rows must keep its order.
    const ButtonMessages& which = buttons[static_cast<std::size_t>(button)];
    BYTE& state = Input.keys[which.key];
    state = static_cast<BYTE>(down ? state | keyDown : state & ~keyDown);
    // The flags are taken after the state changed: a left press includes MK_LBUTTON, its release
    // does not.
    PostMouseInputMessage(down ? which.press : which.release, MouseKeyFlags());
}

void InputDeactivateApp()
{
    ActivateWindow(0, WA_INACTIVE, false);
}

void InputCloseRequest(HWND window)
{
    Window* record = WindowOf(window);
    if (record == nullptr || (record->style & WS_DISABLED) != 0)
        return;
    PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputWindowMoved(HWND window, std::int16_t screenX, std::int16_t screenY)
{
    Window* record = WindowOf(window);
    if (record == nullptr || (record->rect.left == screenX && record->rect.top == screenY))
        return;
    MoveWindow(window, screenX, screenY,
               static_cast<std::int16_t>(record->rect.right - record->rect.left),
               static_cast<std::int16_t>(record->rect.bottom - record->rect.top), FALSE);
}

void InputExposed(HWND window)
{
    if (WindowOf(window) != nullptr)
        SurfaceLostOnScreen(window);
}

void InputScalesChanged()
{
    // A copy, with each handle checked again, so that a window closing during the loop upsets
    // neither the iteration nor the call.
    const std::vector<HWND> windows = WindowManager.topLevel;
    for (HWND window : windows) {
        if (WindowOf(window) != nullptr)
            SurfaceRescaled(window);
    }
}

void InputQuitRequest()
{
    PostQuitMessage(0);
}

// The state as of the input message being handled, so that a Shift
// released after Tab was typed still counts for that Tab.
std::int16_t GetKeyState(WPARAM virtualKey)
{
    BYTE state = Input.handledKeys[virtualKey & 0xFF];
    // Down sets the sign bit, so callers can test for a negative value; down and toggled gives
    // 0x8001.
    return static_cast<std::int16_t>(((state & keyDown) ? 0x8000 : 0) | (state & keyToggled));
}

std::int16_t GetAsyncKeyState(WPARAM virtualKey)
{
    return static_cast<std::int16_t>(IsDown(virtualKey) ? 0x8000 : 0);
}

void ResetInputState()
{
    Input = InputRecord{};
}
