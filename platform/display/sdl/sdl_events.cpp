#include "platform/display/sdl/sdl_events.h"

#include "platform/display/ansi_text.h"
#include "platform/display/key_character.h"
#include "platform/display/sdl_keys.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

#include <algorithm>
#include <optional>

namespace {

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

POINT OnScreen(const SdlEventTarget& target, int x, int y)
{
    return POINT{ToInt16(target.origin.x + x), ToInt16(target.origin.y + y)};
}

// The window the event belongs to, when it is one of ours that takes input.
std::optional<SdlEventTarget> InputTarget(Uint32 windowId, const SdlTargetLookup& lookup)
{
    std::optional<SdlEventTarget> target = lookup(windowId);
    if (target && !target->takesInput)
        return std::nullopt;
    return target;
}

// Keyboard events follow the focus, which the window manager keeps; only a
// window that another program handed over keeps them away.
bool KeyboardTaken(Uint32 windowId, const SdlTargetLookup& lookup)
{
    std::optional<SdlEventTarget> target = lookup(windowId);
    return !target || target->takesInput;
}

} // namespace

void SdlEventFeed::Feed(const SDL_Event& event, const SdlTargetLookup& lookup)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (KeyboardTaken(event.key.windowID, lookup))
            FeedKey(event.key);
        break;
    case SDL_TEXTINPUT:
        if (KeyboardTaken(event.text.windowID, lookup))
            FeedText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (auto target = InputTarget(event.motion.windowID, lookup))
            FeedMotion(event.motion, *target);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (auto target = InputTarget(event.button.windowID, lookup))
            FeedButton(event.button, *target);
        break;
    case SDL_WINDOWEVENT:
        if (auto target = InputTarget(event.window.windowID, lookup))
            FeedWindowEvent(event.window, *target);
        break;
    case SDL_MOUSEWHEEL:
        if (InputTarget(event.wheel.windowID, lookup))
            FeedWheel();
        break;
    case SDL_QUIT:
        // Not for one window: for the one the user works in.
        InputCloseRequest(GetActiveWindow());
        break;
    default:
        break;
    }
}

void SdlEventFeed::FinishBatch(bool oneOfOursHasFocus)
{
    if (focusLost_ && !oneOfOursHasFocus)
        InputDeactivateApp();
    focusLost_ = false;
}

void SdlEventFeed::CursorWarped(POINT position)
{
    cursor_ = position;
}

void SdlEventFeed::FeedKey(const SDL_KeyboardEvent& key)
{
    WPARAM virtualKey = VirtualKeyFromSdl(key.keysym.sym);
    if (key.type != SDL_KEYDOWN) {
        InputKeyUp(virtualKey);
        return;
    }
    InputKeyDown(virtualKey);
    if (std::optional<char> character = CharacterOfKey(virtualKey))
        InputChar(*character);
}

void SdlEventFeed::FeedText(const char* utf8)
{
    // While Alt is held the key press has typed its character already.
    if (GetAsyncKeyState(VK_MENU) < 0)
        return;
    for (char character : AnsiFromUtf8(utf8))
        InputChar(character);
}

void SdlEventFeed::FeedMotion(const SDL_MouseMotionEvent& motion, const SdlEventTarget& target)
{
    MoveTo(OnScreen(target, motion.x, motion.y));
}

void SdlEventFeed::FeedButton(const SDL_MouseButtonEvent& button, const SdlEventTarget& target)
{
    MoveTo(OnScreen(target, button.x, button.y));
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        InputMouseButton(MouseButton::Left, down);
        break;
    case SDL_BUTTON_RIGHT:
        InputMouseButton(MouseButton::Right, down);
        break;
    case SDL_BUTTON_MIDDLE:
        InputMouseButton(MouseButton::Middle, down);
        break;
    default:
        break;
    }
}

// The old system had no wheel; here it is input like a click, a press and
// release of the middle button where the cursor is.
void SdlEventFeed::FeedWheel()
{
    InputMouseButton(MouseButton::Middle, true);
    InputMouseButton(MouseButton::Middle, false);
}

void SdlEventFeed::FeedWindowEvent(const SDL_WindowEvent& window, const SdlEventTarget& target)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A window that a modal dialog has disabled, or one already active,
        // keeps the activation where the window manager has it.
        if (IsWindowEnabled(target.window) && GetActiveWindow() != target.window)
            SetActiveWindow(target.window);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost_ = true;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        InputCloseRequest(target.window);
        break;
    default:
        break;
    }
}

void SdlEventFeed::MoveTo(POINT position)
{
    if (cursor_ && cursor_->x == position.x && cursor_->y == position.y)
        return;
    cursor_ = position;
    InputMouseMove(position.x, position.y);
}
