/*
 * Translates an SDL key code into the virtual key that the event feed hands to the input source.
 * Runs of neighbouring codes are worked out by offset, the rest are looked up in a table, and what
 * neither covers gets one shared code, so every key yields something to pass on.
 */
#include "platform/display/sdl_keys.h"

#include "platform/user/messages.h"

#include <array>

namespace {

// Several SDL keys may share one virtual key, as left and right Shift do, so the pairs can be read
// in this direction only.
struct KeyName {
    SDL_Keycode sdl;
    WPARAM virtualKey;
};

// Zero stands apart from the offset run below because SDL numbers keypad 0 after keypad 9.
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_NUMPAD1 = 0x61;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;

// The keys whose code is not a letter, a digit, a keypad digit or a function key.
constexpr std::array<KeyName, 30> namedKeys{{
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
}};

} // namespace

WPARAM VirtualKeyFromSdl(SDL_Keycode key)
{
    // SDL names letters by their lower-case character, virtual keys by the capital: SDLK_c gives
    // 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<WPARAM>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<WPARAM>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<WPARAM>(VK_F1 + (key - SDLK_F1));
    // Keypad 7 gives 0x61 + 6 = 0x67.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<WPARAM>(VK_NUMPAD1 + (key - SDLK_KP_1));
    for (const KeyName& name : namedKeys) {
        if (name.sdl == key)
            return name.virtualKey;
    }
    return VK_UNNAMED;
}
