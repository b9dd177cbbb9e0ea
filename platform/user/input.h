// The input source: what the display backends (headless, SDL, the web page)
// feed in; scripted_input.h builds whole presses and clicks on it. Events
// become messages for the window under the cursor, the capture window or the
// focus window, as the old system routed them.
#pragma once

#include "platform/types.h"

void InputKeyDown(WPARAM virtualKey);
void InputKeyUp(WPARAM virtualKey);
void InputChar(char character); // an ANSI character, after its key down
// Screen pixels as the display shows them: over a window shown enlarged,
// the window's own pixel under them is where the cursor is.
void InputMouseMove(std::int16_t screenX, std::int16_t screenY);
// Where the pointer is when the display starts: no movement, no message.
void InputCursorPlaced(std::int16_t screenX, std::int16_t screenY);
void InputNoPointer(); // the display has none: the cursor is put off the screen
enum class MouseButton { Left, Right, Middle };
void InputMouseButton(MouseButton button, bool down);
void InputDeactivateApp(); // another program took the activation
// The screen changed size: the desktop and every top-level window that
// covered the old screen are made to cover the new one (each resized window
// repaints, as after any change of its size).
void InputScreenResized(std::int16_t width, std::int16_t height);
// The monitors' scales may have changed (a monitor's dots per inch): each
// top-level window asks its monitor's scale anew and shows at it.
void InputScalesChanged();
// The desktop asks to close one of our top-level windows (its window
// manager, another program): the system menu's Close, which the window may
// refuse. A disabled window, behind a modal dialog, is left alone.
void InputCloseRequest(HWND window);
// The desktop put one of our top-level windows elsewhere (a compositor that
// places windows itself): its top-left corner is now at that screen point.
// It takes the scale of its new place, as a window moved by the program does.
void InputWindowMoved(HWND window, std::int16_t screenX, std::int16_t screenY);
// The display lost what it showed of a window (an exposure): the window's
// pixels are presented again, whole, before the next wait; nothing repaints.
void InputExposed(HWND window);
// SIGINT/SIGTERM: the program is asked to end. Every message loop ends,
// the modal ones first, whatever window is up.
void InputQuitRequest();
