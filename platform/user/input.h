// The input source: what the headless display, the real display and tests
// feed in. Events become messages for the window under the cursor, the
// capture window or the focus window, as the old system routed them.
#pragma once

#include "platform/types.h"

#include <functional>

void InputKeyDown(WPARAM virtualKey);
void InputKeyUp(WPARAM virtualKey);
void InputChar(char character); // an ANSI character, after its key down
void InputMouseMove(std::int16_t screenX, std::int16_t screenY);
// Where the pointer is when the display starts: no movement, no message.
void InputCursorPlaced(std::int16_t screenX, std::int16_t screenY);
enum class MouseButton { Left, Right, Middle };
void InputMouseButton(MouseButton button, bool down);
void InputDeactivateApp();   // another program took the activation
// The screen changed size: the desktop and every top-level window that
// covered the old screen are made to cover the new one (each resized window
// repaints, as after any change of its size).
void InputScreenResized(std::int16_t width, std::int16_t height);
// The desktop asks to close one of our top-level windows (its window
// manager, another program): the system menu's Close, which the window may
// refuse. A disabled window, behind a modal dialog, is left alone.
void InputCloseRequest(HWND window);
// SIGINT/SIGTERM: the program is asked to end. Every message loop ends,
// the modal ones first, whatever window is up.
void InputQuitRequest();

std::int16_t GetKeyState(WPARAM virtualKey); // high bit set while down
std::int16_t GetAsyncKeyState(WPARAM virtualKey);

// Conveniences for tests and scripts, built on the calls above.
void PressKey(WPARAM virtualKey);            // down then up
void PressKeyWith(WPARAM modifier, WPARAM virtualKey);
void TypeText(const char* text);             // key down, char, key up per character
void ClickAt(std::int16_t screenX, std::int16_t screenY, MouseButton button = MouseButton::Left);

// Runs `action` from the message loop (any loop, nested ones included) once
// the clock reads `tick` or later, virtual or real, when no message is
// waiting. Scripts drive modal dialogs from outside this way.
void ScheduleAt(DWORD tick, std::function<void()> action);
void ClearSchedule();
