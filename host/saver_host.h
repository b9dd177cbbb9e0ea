// Process-wide values of the saver host, set by the program entry
// (app/program_entry.h).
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
