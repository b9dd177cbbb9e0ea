// Whole key presses, typed text and clicks, built on the input source's
// calls as a user's hands would make them.
#include "platform/user/scripted_input.h"

#include "platform/user/window.h"

#include <array>

namespace {

// Turns characters, keys and clicks into input events, sent in the order that real hands would
// cause them. TypeText asks KeyFor for each character's key and sends the character between that
// key's down and up, while PressKey sends no character at all. A key of 0 means that no key was
// found, and then the character goes alone.
struct KeyOfChar {
    WPARAM key = 0;
    bool shifted = false;
};

// The key that types a character on the usual US layout; 0 for none.
KeyOfChar KeyFor(char c)
{
    constexpr const char* plain = "`-=[]\\;',./";
    constexpr const char* shifted = "~_+{}|:\"<>?";
    constexpr const char* shiftedDigits = ")!@#$%^&*(";
    constexpr std::array<WPARAM, 11> oemKeys{0xC0, 0xBD, 0xBB, 0xDB, 0xDD, 0xDC,
                                             0xBA, 0xDE, 0xBC, 0xBE, 0xBF};
    if (c >= 'a' && c <= 'z')
        return KeyOfChar{static_cast<WPARAM>(c - 'a' + 'A'), false};
    if (c >= 'A' && c <= 'Z')
        return KeyOfChar{static_cast<WPARAM>(c), true};
    if (c >= '0' && c <= '9')
        return KeyOfChar{static_cast<WPARAM>(c), false};
    switch (c) {
    case ' ':
        return KeyOfChar{VK_SPACE, false};
    case '\r':
    case '\n':
        return KeyOfChar{VK_RETURN, false};
    case '\t':
        return KeyOfChar{VK_TAB, false};
    case '\b':
        return KeyOfChar{VK_BACK, false};
    default:
        break;
    }
    // The strings and oemKeys match by index: '{' is at index 3 of shifted, so it gives
    // oemKeys[3], 0xDB, with Shift.
    for (int i = 0; i < 11; ++i) {
        if (c == plain[i])
            return KeyOfChar{oemKeys[i], false};
        if (c == shifted[i])
            return KeyOfChar{oemKeys[i], true};
    }
    for (int i = 0; i < 10; ++i)
        if (c == shiftedDigits[i])
            return KeyOfChar{static_cast<WPARAM>('0' + i), true};
    return KeyOfChar{};
}

} // namespace

void PressKey(WPARAM virtualKey)
{
    InputKeyDown(virtualKey);
    InputKeyUp(virtualKey);
}

void PressKeyWith(WPARAM modifier, WPARAM virtualKey)
{
    InputKeyDown(modifier);
    PressKey(virtualKey);
    InputKeyUp(modifier);
}

void TypeText(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text) {
        KeyOfChar key = KeyFor(*text);
        if (key.key == 0) {
            InputChar(*text);
            continue;
        }
        // GetAsyncKeyState is negative while a key is down, so a Shift that is already held is
        // neither pressed again nor released here.
        bool pressShift = key.shifted && GetAsyncKeyState(VK_SHIFT) >= 0;
        if (pressShift)
            InputKeyDown(VK_SHIFT);
        InputKeyDown(key.key);
        // The Enter key's character is a carriage return, so a newline is sent as one.
        InputChar(*text == '\n' ? '\r' : *text);
        InputKeyUp(key.key);
        if (pressShift)
            InputKeyUp(VK_SHIFT);
    }
}

void ClickAt(std::int16_t screenX, std::int16_t screenY, MouseButton button)
{
    InputMouseMove(screenX, screenY);
    InputMouseButton(button, true);
    InputMouseButton(button, false);
}
