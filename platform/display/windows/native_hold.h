// The saver's hold on the desktop while its fullscreen window shows over the
// monitors: its views stay topmost where they are and in the foreground, and
// the keys with which the system switches away (the Windows keys, Alt+Tab,
// Alt+Esc, Ctrl+Esc) reach the saver as keys instead, as does every key
// while another program has the foreground. Ctrl+Alt+Del stays the system's,
// as does its own lock.
#pragma once

#include "platform/display/windows/native_record.h"

#include <vector>

void TakeHold(const std::vector<NativeView>& views);
void ReleaseHold();
// After each wait, and when the application lost the activation: takes back
// the top and the foreground, and a view that was minimised.
void KeepHold();
// WM_WINDOWPOSCHANGING of a view: another program's move, resize, hide or
// lowering of a held view is turned back into its own place on top.
void KeepHeldPlace(HWND view, WINDOWPOS& position);
