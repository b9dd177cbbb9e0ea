// What `record`, the web entry and the tests drive the saver with: whole key
// presses, typed text and clicks fed into the input source, and actions run
// on the clock. Not part of the API the saver's code sees.
#pragma once

#include "platform/user/input.h"

#include <functional>

void PressKey(WPARAM virtualKey); // down then up
void PressKeyWith(WPARAM modifier, WPARAM virtualKey);
void TypeText(const char* text); // key down, char, key up per character
void ClickAt(std::int16_t screenX, std::int16_t screenY, MouseButton button = MouseButton::Left);

// Runs `action` from the message loop (any loop, nested ones included) once
// the clock reads `tick` or later, virtual or real, when no message is
// waiting. Scripts drive modal dialogs from outside this way.
void ScheduleAt(DWORD tick, std::function<void()> action);
void ClearSchedule();
