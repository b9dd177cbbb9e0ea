// The program entry on Windows: the saver's module and the command line that
// Windows hands a screen saver (/s, /c, /p HWND, /a HWND).
#include "app/program_entry.h"
#include "platform/display/windows/windows_display.h"
#include "resources/resources.h"

#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    SetDisplayBackend(MakeWindowsDisplay());
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    return NimbrelMain(instance, 0, commandLine.c_str(), SW_SHOWNORMAL);
}
