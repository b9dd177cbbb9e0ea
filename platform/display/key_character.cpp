/*
 * Turns a virtual key into the character it types, or nothing, consulting the current Alt state
 * for letters and digits.
 */
#include "platform/display/key_character.h"

#include "platform/user/messages.h"
#include "platform/user/window.h"

std::optional<char> CharacterOfKey(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        // These keys' codes equal their ASCII control characters, such as 13 for Return.
        return static_cast<char>(virtualKey);
    default:
        break;
    }
    bool letterOrDigit =
        (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
    if (letterOrDigit && GetAsyncKeyState(VK_MENU) < 0)
        return static_cast<char>(virtualKey >= 'A' ? virtualKey - 'A' + 'a' : virtualKey);
    return std::nullopt;
}
