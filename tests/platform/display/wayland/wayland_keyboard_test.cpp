/*
 * Checks that WaylandKeyboard turns key codes into window messages according to the keymap it was
 * given. CompiledKeymap builds a real keymap with libxkbcommon and hands over its text, which the
 * keyboard reads through TakeKeymap. The tests then send modifiers and keys, pump the messages and
 * search the log for what reached the window. A keymap has to be taken and a window made before
 * the first key is sent.
 */
#include "platform/display/wayland/wayland_keyboard.h"

#include "platform/display/sdl_keys.h"

#include "tests/platform/user/window_test_support.h"

#include <xkbcommon/xkbcommon.h>

#include <string>

namespace {

// The kernel's codes of a few keys (linux/input-event-codes.h).
constexpr std::uint32_t key1 = 2;
// These codes name positions on the keyboard, not letters: the key called keyQ here types an a on
// the French layout.
constexpr std::uint32_t key0 = 11;
constexpr std::uint32_t keyQ = 16;
constexpr std::uint32_t keyA = 30;
constexpr std::uint32_t keyM = 50;
constexpr std::uint32_t keySemicolon = 39;
constexpr std::uint32_t keyEnter = 28;

// A keymap as a compositor sends it, compiled from xkb's rules for a layout.
class CompiledKeymap {
public:
    explicit CompiledKeymap(const char* layout)
    {
        xkb_rule_names names{"evdev", "pc105", layout, "", ""};
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        // If the layout does not compile, the text stays empty, and the parameterized test reports
        // that before it goes any further.
        if (keymap_ != nullptr) {
            char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
            text_ = text;
            // The library returns a string from malloc that the caller owns, so it is copied into
            // text_ and then freed.
            free(text);
        }
    }
    ~CompiledKeymap()
    {
        // Both unref calls accept null, so this also works after a failed compilation.
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    const std::string& Text() const { return text_; }
    std::uint32_t Mask(const char* modifier) const
    {
        // A modifier's index in the keymap is its bit position in the mask of held modifiers, so
        // index 0 gives 1 and index 2 gives 4.
        return 1u << xkb_keymap_mod_get_index(keymap_, modifier);
    }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::string text_;
};

struct TypedKey {
    const char* layout;
    std::uint32_t evdevKey;
    const char* modifier; // held while the key is pressed; null for none
    WPARAM virtualKey;
    char character; // 0: none
};

class WaylandKeyboardTest : public WindowTest, public testing::WithParamInterface<TypedKey> {};

// The layout's meaning of each key, from the keymap that the compositor sent:
// the letters move with the layout, the digit row keeps its digits' virtual
// keys while it types the layout's characters, AltGr types without turning
// into Alt.
TEST_P(WaylandKeyboardTest, KeysTypeWhatTheCompositorsKeymapSays)
{
    const TypedKey& c = GetParam();
    CompiledKeymap keymap(c.layout);
    ASSERT_FALSE(keymap.Text().empty()) << "no keymap for " << c.layout;
    HWND window = MakeFullscreen();
    WaylandKeyboard keyboard;
    ASSERT_TRUE(keyboard.TakeKeymap(keymap.Text().c_str()));
    std::uint32_t held = c.modifier != nullptr ? keymap.Mask(c.modifier) : 0;
    // The modifier is set as state rather than pressed as a key, so it adds no key message of its
    // own to the log.
    keyboard.Modifiers(held, 0, 0, 0);
    keyboard.Key(c.evdevKey, true);
    keyboard.Key(c.evdevKey, false);
    Pump();
    std::vector<WPARAM> downs;
    std::vector<WPARAM> characters;
    for (const LoggedMessage& m : testLog.messages) {
        if (m.window == window && m.message == WM_KEYDOWN)
            downs.push_back(m.wParam);
        if (m.window == window && m.message == WM_CHAR)
            characters.push_back(m.wParam);
    }
    // The whole list is compared, so a repeated or additional key down fails too. Were AltGr taken
    // for Alt, the key would arrive as WM_SYSKEYDOWN and this list would be empty.
    EXPECT_EQ(downs, std::vector<WPARAM>{c.virtualKey});
    std::vector<WPARAM> expected;
    // The cast keeps a character above 127 from turning into a huge WPARAM through sign extension.
    if (c.character != 0)
        expected.push_back(static_cast<unsigned char>(c.character));
    EXPECT_EQ(characters, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WaylandKeyboardTest,
                         testing::Values(TypedKey{"us", keyQ, nullptr, 'Q', 'q'},
                                         TypedKey{"fr", keyQ, nullptr, 'A', 'a'},
                                         TypedKey{"fr", keyA, XKB_MOD_NAME_SHIFT, 'Q', 'Q'},
                                         TypedKey{"us", keySemicolon, nullptr, VK_UNNAMED, ';'},
                                         TypedKey{"fr", keySemicolon, nullptr, 'M', 'm'},
                                         TypedKey{"fr", keyM, nullptr, VK_UNNAMED, ','},
                                         TypedKey{"us", key1, nullptr, '1', '1'},
                                         TypedKey{"fr", key1, nullptr, '1', '&'},
                                         TypedKey{"fr", key1, XKB_MOD_NAME_SHIFT, '1', '1'},
                                         TypedKey{"fr", key0, "Mod5", '0', '@'},
                                         TypedKey{"fr", keyEnter, nullptr, VK_RETURN, '\r'}));

class WaylandKeymapTest : public WindowTest {};

// A keymap that cannot be read leaves the one before in place.
TEST_F(WaylandKeymapTest, AnUnreadableKeymapKeepsThePreviousOne)
{
    CompiledKeymap french("fr");
    HWND window = MakeFullscreen();
    WaylandKeyboard keyboard;
    ASSERT_TRUE(keyboard.TakeKeymap(french.Text().c_str()));
    EXPECT_FALSE(keyboard.TakeKeymap("not a keymap"));
    // On the French layout this key types an a and on the US layout a q, so the a shows that the
    // French keymap is still in use.
    keyboard.Key(keyQ, true);
    Pump();
    bool typedA = false;
    for (const LoggedMessage& m : testLog.messages)
        typedA = typedA || (m.window == window && m.message == WM_CHAR && m.wParam == 'a');
    EXPECT_TRUE(typedA);
}

} // namespace
