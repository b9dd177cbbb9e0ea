// The saver's program entry: the switch rule on the command-line text, the
// saver window and the setup dialog. It ties the saver's parts together, so
// it sits on the top floor, above them.
#pragma once

#include "platform/api.h"

// The program entry: instance, previous instance (non-zero while another
// copy runs), command-line text without the program name, show command.
std::int16_t NimbrelMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine,
                         std::int16_t showCommand);

// The change-password dialog on its own, with the same process-wide set-up
// around it: the exit code of configuration mode (1, 0 when the dialog's
// procedure instance cannot be made).
std::int16_t NimbrelChangePasswordMain(HINSTANCE instance);

// TRUE when the command-line text chooses saver mode ("/s", "-s", "s").
BOOL IsSaverCommandLine(const char* commandLine);

// Saver mode: TRUE when the full-screen saver window exists.
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
// Configuration mode: the exit code, 1 (0 when the dialog cannot be had).
std::int16_t RunConfigureDialog(HINSTANCE instance, BOOL withOwner);
