// The standard window classes that the layer registers: the dialog class and
// the controls, each with its one window procedure.
#pragma once

#include "platform/layer_internal.h"

#include "platform/user/control_state.h"
#include "platform/user/window.h"

LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers every class of the table that is not registered yet.
void RegisterStandardClasses();
