// The settings file as the program starts: its folder fixed once, and a file
// that exists but cannot be read refused before any mode uses it, since its
// defaults would run a protected saver unprotected.
#pragma once

#include "platform/api.h"

#include <string>

// A relative NIMBREL_HOME is made absolute against the folder the program
// started in, so that every later use names the same folder. False, with
// the reason in `error`, when that folder cannot be told.
bool SettleSettingsFolder(std::string& error);

// Why control.ini exists but cannot be read; error 0 when it can be read or
// does not exist.
ProfileFailure SettingsFileProblem(HINSTANCE instance);

// The problem in one line: "cannot read the settings file PATH: REASON".
std::string SettingsProblemLine(const ProfileFailure& problem);

// Configuration mode's report of the problem: a message box over nothing.
void ShowSettingsFileProblem(HINSTANCE instance, const ProfileFailure& problem);
