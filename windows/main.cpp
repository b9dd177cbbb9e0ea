// The program entry on Windows: the saver's module and the command line that
// Windows hands a screen saver (/s, /c, /c:HWND, /p HWND, /a HWND).
#include "app/exit_codes.h"
#include "app/program_entry.h"
#include "platform/display/windows/native_windows.h"
#include "platform/display/windows/windows_display.h"
#include "resources/resources.h"
#include "windows/saver_switch.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    const WindowsSaverSwitch given = ReadWindowsSaverSwitch(commandLine);
    WindowsDisplayOptions options;
    if (given.mode == WindowsSaverMode::Preview) {
        // Nothing to draw into: as on other systems, a window handed over
        // that is not there fails the run.
        if (!NativeWindowExists(given.window)) {
            std::fprintf(stderr, "nimbrel: /p needs the preview's window, and %s is none\n",
                         commandLine.c_str());
            return exitFailure;
        }
        options.hostWindow = given.window;
    } else if (NativeWindowExists(given.window)) {
        options.ownerWindow = given.window;
    }
    SetDisplayBackend(MakeWindowsDisplay(options));
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    switch (given.mode) {
    case WindowsSaverMode::Preview:
        // No input reaches the preview: the settings end it by closing
        // their window.
        return NimbrelMain(instance, 0, "/s", SW_SHOWNORMAL);
    case WindowsSaverMode::ChangePassword:
        return NimbrelChangePasswordMain(instance);
    case WindowsSaverMode::CommandLine:
        break;
    }
    return NimbrelMain(instance, 0, given.commandLine.c_str(), SW_SHOWNORMAL);
}
