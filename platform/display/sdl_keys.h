// SDL key codes as the virtual keys of the input source.
#pragma once

#include "platform/types.h"

#include <SDL.h>

// A key the table does not name still has to end the saver: it arrives as
// this code, which no control reacts to.
constexpr WPARAM VK_UNNAMED = 0xFF;

// The virtual key of a key code (the layout's meaning of the key);
// VK_UNNAMED for keys without one.
WPARAM VirtualKeyFromSdl(SDL_Keycode key);
