/*
 * Checks VirtualKeyFromSdl against a table of SDL key codes and the Windows virtual key expected
 * for each. Each KeyCase runs as a test of its own, so one wrong mapping does not hide another.
 */
#include "platform/display/sdl_keys.h"

#include "platform/user/messages.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    SDL_Keycode sdl;
    WPARAM virtualKey;
};

class VirtualKeyFromSdlTest : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyFromSdlTest, GivesTheVirtualKey)
{
    EXPECT_EQ(VirtualKeyFromSdl(GetParam().sdl), GetParam().virtualKey);
}

// Letters, digits and function keys are sampled at the ends of their ranges. Some keys share a
// result: both Shifts give VK_SHIFT, Return and keypad Enter both give VK_RETURN. Keypad 0 is
// 0x60, below keypad 1, although SDL numbers it after keypad 9.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyFromSdlTest,
    testing::Values(KeyCase{SDLK_a, 'A'}, KeyCase{SDLK_z, 'Z'}, KeyCase{SDLK_0, '0'},
                    KeyCase{SDLK_9, '9'}, KeyCase{SDLK_F1, VK_F1}, KeyCase{SDLK_F12, 0x7B},
                    KeyCase{SDLK_RETURN, VK_RETURN}, KeyCase{SDLK_KP_ENTER, VK_RETURN},
                    KeyCase{SDLK_ESCAPE, VK_ESCAPE}, KeyCase{SDLK_TAB, VK_TAB},
                    KeyCase{SDLK_BACKSPACE, VK_BACK}, KeyCase{SDLK_DELETE, VK_DELETE},
                    KeyCase{SDLK_LEFT, VK_LEFT}, KeyCase{SDLK_DOWN, VK_DOWN},
                    KeyCase{SDLK_HOME, VK_HOME}, KeyCase{SDLK_END, VK_END},
                    KeyCase{SDLK_PAGEUP, VK_PRIOR}, KeyCase{SDLK_PAGEDOWN, VK_NEXT},
                    KeyCase{SDLK_LSHIFT, VK_SHIFT}, KeyCase{SDLK_RSHIFT, VK_SHIFT},
                    KeyCase{SDLK_RCTRL, VK_CONTROL}, KeyCase{SDLK_LALT, VK_MENU},
                    KeyCase{SDLK_SPACE, VK_SPACE}, KeyCase{SDLK_KP_1, 0x61},
                    KeyCase{SDLK_KP_9, 0x69}, KeyCase{SDLK_KP_0, 0x60},
                    KeyCase{SDLK_COMMA, VK_UNNAMED}, KeyCase{SDLK_AUDIOMUTE, VK_UNNAMED}));

} // namespace
