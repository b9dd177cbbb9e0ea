// SDL's input events as calls of the input source: keys as virtual keys,
// text in the ANSI code page, the mouse in screen coordinates (the wheel as a
// middle click), focus as activation, a closed window or SDL_QUIT as the
// system menu's Close.
#pragma once

#include "platform/types.h"

#include <SDL.h>

#include <functional>
#include <optional>

// What the feed needs to know of the SDL window an event came from.
struct SdlEventTarget {
    HWND window = 0;
    POINT origin{};         // the screen point of the SDL window's top-left pixel
    bool takesInput = true; // false for a window another program handed over
};
using SdlTargetLookup = std::function<std::optional<SdlEventTarget>(Uint32 windowId)>;

class SdlEventFeed {
public:
    void Feed(const SDL_Event& event, const SdlTargetLookup& lookup);
    // After a batch of events: when a window of ours lost the focus and none
    // of them has it now, another program took the activation.
    void FinishBatch(bool oneOfOursHasFocus);
    // The cursor was put there on purpose: arriving there is no movement.
    void CursorWarped(POINT position);

private:
    void FeedKey(const SDL_KeyboardEvent& key);
    void FeedText(const char* utf8);
    void FeedMotion(const SDL_MouseMotionEvent& motion, const SdlEventTarget& target);
    void FeedButton(const SDL_MouseButtonEvent& button, const SdlEventTarget& target);
    void FeedWheel();
    void FeedWindowEvent(const SDL_WindowEvent& window, const SdlEventTarget& target);
    void MoveTo(POINT position);

    std::optional<POINT> cursor_; // where the input source last heard the cursor is
    bool focusLost_ = false;
};
