// The password gate of the running saver, and the one transformation of a
// password into the form stored in control.ini.
#pragma once

#include "platform/api.h"

#include <cstddef>

// TRUE when the saver may close: it is not protected, or the unlock prompt
// accepted the password.
BOOL CheckUnlock(HWND saverWindow);

// Upper-cases and scrambles the text in place; its length stays the same.
void ScramblePassword(char* text);

// One scrambling step: c XOR the low 8 bits of k when the result is an
// acceptable character, else c unchanged. Exposed for tests.
BYTE ScrambleStep(BYTE c, BYTE k);

// Overwrites a holder that held a password, in a way the compiler keeps.
void WipeSecret(char* holder, std::size_t size);
