// The settings file as the program starts: a file that exists but cannot be
// read is refused before any mode uses it, since its defaults would run a
// protected saver unprotected.
#pragma once

#include "platform/api.h"

#include <string>

// Why control.ini exists but cannot be read; error 0 when it can be read or
// does not exist.
ProfileFailure SettingsFileProblem(HINSTANCE instance);

// The problem in one line: "cannot read the settings file PATH: REASON".
std::string SettingsProblemLine(const ProfileFailure& problem);

// Configuration mode's report of the problem: a message box over nothing.
void ShowSettingsFileProblem(HINSTANCE instance, const ProfileFailure& problem);
