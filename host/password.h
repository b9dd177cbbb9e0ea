// The stored form of the screen-saver password, and the gate of a close attempt.
#pragma once

#include "platform/api.h"

// Upper-cases and scrambles a password in place, keeping its length.
void ScramblePassword(char* text);

// TRUE when the saver may close: unprotected, or the right password typed.
BOOL CheckUnlock(HWND saverWindow);

// One scrambling step: c XOR k when the result is an acceptable character,
// else c unchanged. Exposed for tests.
BYTE ScrambleStep(BYTE c, BYTE k);
