#include "platform/display/wayland/wayland_keyboard.h"

#include "platform/display/ansi_text.h"
#include "platform/display/key_character.h"
#include "platform/display/sdl_keys.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstring>

namespace {

// The offset of xkb's key codes from the kernel's.
constexpr std::uint32_t xkbKeyOffset = 8;
// The kernel's codes of the digit row: KEY_1 .. KEY_9, then KEY_0.
constexpr std::uint32_t evdevKey1 = 2;
constexpr std::uint32_t evdevKey0 = 11;

struct KeyName {
    xkb_keysym_t keysym;
    WPARAM virtualKey;
};

constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;

// AltGr (ISO_Level3_Shift) is left unnamed: as Alt it would turn the
// characters that it types into mnemonics.
constexpr std::array<KeyName, 32> namedKeys{{
    {XKB_KEY_Return, VK_RETURN},
    {XKB_KEY_KP_Enter, VK_RETURN},
    {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_TAB},
    {XKB_KEY_BackSpace, VK_BACK},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_Prior, VK_PRIOR},
    {XKB_KEY_Next, VK_NEXT},
    {XKB_KEY_Shift_L, VK_SHIFT},
    {XKB_KEY_Shift_R, VK_SHIFT},
    {XKB_KEY_Control_L, VK_CONTROL},
    {XKB_KEY_Control_R, VK_CONTROL},
    {XKB_KEY_Alt_L, VK_MENU},
    {XKB_KEY_Alt_R, VK_MENU},
    {XKB_KEY_Pause, VK_PAUSE},
    {XKB_KEY_Caps_Lock, VK_CAPITAL},
    {XKB_KEY_KP_0, VK_NUMPAD0},
    {XKB_KEY_KP_Multiply, VK_MULTIPLY},
    {XKB_KEY_KP_Add, VK_ADD},
    {XKB_KEY_KP_Subtract, VK_SUBTRACT},
    {XKB_KEY_KP_Decimal, VK_DECIMAL},
    {XKB_KEY_KP_Divide, VK_DIVIDE},
    {XKB_KEY_KP_Separator, VK_DECIMAL},
}};

// The virtual key of a key whose first-level symbol is `keysym` (an
// xkbcommon keysym) and whose evdev code is `evdevKey`: letters and the
// named keys by their symbol, so that they follow the layout; the digit row
// by its place, as the old system's layouts kept it (AZERTY's shifted
// digits); VK_UNNAMED for the rest.
WPARAM VirtualKeyFromXkb(std::uint32_t keysym, std::uint32_t evdevKey)
{
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
        return static_cast<WPARAM>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
        return static_cast<WPARAM>('A' + (keysym - XKB_KEY_A));
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9)
        return static_cast<WPARAM>('0' + (keysym - XKB_KEY_0));
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12)
        return static_cast<WPARAM>(VK_F1 + (keysym - XKB_KEY_F1));
    if (keysym >= XKB_KEY_KP_1 && keysym <= XKB_KEY_KP_9)
        return static_cast<WPARAM>(VK_NUMPAD0 + 1 + (keysym - XKB_KEY_KP_1));
    for (const KeyName& name : namedKeys) {
        if (name.keysym == keysym)
            return name.virtualKey;
    }
    if (evdevKey >= evdevKey1 && evdevKey < evdevKey0)
        return static_cast<WPARAM>('1' + (evdevKey - evdevKey1));
    if (evdevKey == evdevKey0)
        return '0';
    return VK_UNNAMED;
}

} // namespace

WaylandKeyboard::WaylandKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

WaylandKeyboard::~WaylandKeyboard()
{
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool WaylandKeyboard::TakeKeymap(const char* text)
{
    if (context_ == nullptr)
        return false;
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(
        context_, text, std::strlen(text), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

void WaylandKeyboard::Modifiers(std::uint32_t depressed, std::uint32_t latched,
                                std::uint32_t locked, std::uint32_t group)
{
    if (state_ != nullptr)
        xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

bool WaylandKeyboard::Repeats(std::uint32_t evdevKey) const
{
    return keymap_ != nullptr && xkb_keymap_key_repeats(keymap_, evdevKey + xkbKeyOffset) != 0;
}

void WaylandKeyboard::Key(std::uint32_t evdevKey, bool down)
{
    if (state_ == nullptr)
        return;
    xkb_keycode_t code = evdevKey + xkbKeyOffset;
    const xkb_keysym_t* symbols = nullptr;
    xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
    int count = layout == XKB_LAYOUT_INVALID
                    ? 0
                    : xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &symbols);
    WPARAM virtualKey = VirtualKeyFromXkb(count > 0 ? symbols[0] : XKB_KEY_NoSymbol, evdevKey);
    if (!down) {
        InputKeyUp(virtualKey);
        return;
    }
    InputKeyDown(virtualKey);
    if (std::optional<char> character = CharacterOfKey(virtualKey)) {
        InputChar(*character);
        return;
    }
    // While Alt is held a key types no text: the dialogs read mnemonics.
    if (GetAsyncKeyState(VK_MENU) < 0)
        return;
    char utf8[64] = "";
    xkb_state_key_get_utf8(state_, code, utf8, sizeof utf8);
    for (char character : AnsiFromUtf8(utf8))
        InputChar(character);
}
