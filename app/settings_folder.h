// The settings' folder as the program starts, fixed once.
#pragma once

#include <string>

// A relative NIMBREL_HOME is made absolute against the folder the program
// started in, so that every later use names the same folder. False, with
// the reason in `error`, when that folder cannot be told.
bool SettleSettingsFolder(std::string& error);
