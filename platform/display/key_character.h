// The character that a key press also types, as the old system's key
// translation made it, for the keys whose text the real display does not
// give: the control keys, and letters and digits while Alt is held, which
// the dialogs read as mnemonics.
#pragma once

#include "platform/types.h"

#include <optional>

std::optional<char> CharacterOfKey(WPARAM virtualKey);
