// Process-wide values of the saver host, set by the program entry.
#pragma once

#include "platform/api.h"

struct SaverHostRecord {
    HINSTANCE ModuleInstance;
    HWND SaverWindowHandle;
    UINT HelpMessage;
    FARPROC HookInstance;
    HOOKPROC PreviousHook;
    char SaverNameText[40];
};

extern SaverHostRecord SaverHost;

// The program entry: instance, previous instance (non-zero while another
// copy runs), command-line text without the program name, show command.
std::int16_t NimbrelMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine,
                         std::int16_t showCommand);

// TRUE when the command-line text chooses saver mode ("/s", "-s", "s").
BOOL IsSaverCommandLine(const char* commandLine);

// Saver mode: TRUE when the full-screen saver window exists.
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance);
// Configuration mode: the exit code, 1 (0 when the dialog cannot be had).
std::int16_t RunConfigureDialog(HINSTANCE instance, BOOL withOwner);
