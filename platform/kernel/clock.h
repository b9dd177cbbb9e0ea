// The tick clock behind GetTickCount: real monotonic milliseconds, or a
// virtual clock that moves only when the message loop waits for a timer.
#pragma once

#include "platform/types.h"

DWORD GetTickCount();

void UseRealClock();
void UseVirtualClock(DWORD startTick);
bool ClockIsVirtual();

// Virtual clock only: move the reading forward by `ms`.
void AdvanceVirtualClock(DWORD ms);
// Wait until the clock reads at least `tick` (real: sleep; virtual: jump).
void WaitForTick(DWORD tick);
