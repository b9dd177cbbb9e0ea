// The program entry on Windows: the saver's module and the command line that
// Windows hands a screen saver (/s, /c, /p HWND, /a HWND).
#include "app/program_entry.h"
#include "platform/display/windows/windows_display.h"
#include "resources/resources.h"
#include "windows/saver_switch.h"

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
    // There is no preview in the settings' little monitor and no
    // change-password entry yet: those end at once, rather than open the
    // setup dialog for every preview the settings start.
    if (given.mode != WindowsSaverMode::CommandLine)
        return 0;
    SetDisplayBackend(MakeWindowsDisplay());
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    return NimbrelMain(instance, 0, given.commandLine.c_str(), SW_SHOWNORMAL);
}
