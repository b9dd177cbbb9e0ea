// Keys from a Wayland compositor, read through the keymap that it sends
// (and sends again whenever another keyboard, a virtual one included, becomes
// the active one): virtual keys from the layout's meaning of each key, text
// from what the keymap and the modifiers make of it.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class WaylandKeyboard {
public:
    WaylandKeyboard();
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // A keymap in xkb's text form, from the compositor's file; false when it
    // cannot be read (the previous one stays).
    bool TakeKeymap(const char* text);
    void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                   std::uint32_t group);
    // A press or release, fed into the input source: the key, then the
    // characters it types.
    void Key(std::uint32_t evdevKey, bool down);
    // The keymap says that the key repeats while it is held.
    bool Repeats(std::uint32_t evdevKey) const;

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};
