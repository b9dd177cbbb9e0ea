// The program entry on Windows: the saver's module and the command line that
// Windows hands a screen saver (/s, /c, /c:HWND, /p HWND, /a HWND), after the
// settings switches, which work as on other systems.
#include "app/exit_codes.h"
#include "app/instance_lock.h"
#include "app/program_entry.h"
#include "app/settings_file.h"
#include "app/settings_options.h"
#include "platform/display/windows/native_windows.h"
#include "platform/display/windows/windows_display.h"
#include "resources/resources.h"
#include "windows/saver_switch.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const std::string& argument : arguments) {
        if (!joined.empty())
            joined += ' ';
        joined += argument;
    }
    return joined;
}

int Refuse(const std::string& why)
{
    std::fprintf(stderr, "nimbrel: %s\n", why.c_str());
    return exitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    if (!TakeSettingsOptions(arguments, SettingsOverride, error))
        return Refuse(error);
    const std::string commandLine = Joined(arguments);
    const WindowsSaverSwitch given = ReadWindowsSaverSwitch(commandLine);
    WindowsDisplayOptions options;
    if (given.mode == WindowsSaverMode::Preview) {
        // Nothing to draw into: as on other systems, a window handed over
        // that is not there fails the run.
        if (!NativeWindowExists(given.window))
            return Refuse("/p needs the preview's window, and " + commandLine + " names none");
        options.hostWindow = given.window;
    } else if (NativeWindowExists(given.window)) {
        options.ownerWindow = given.window;
    }
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    // A settings file that cannot be read would run a protected saver
    // unprotected: the saver and the preview refuse it in a line, the dialogs
    // in a message box.
    const ProfileFailure problem = SettingsFileProblem(instance);
    const bool saver =
        given.mode == WindowsSaverMode::Preview || (given.mode == WindowsSaverMode::CommandLine &&
                                                    IsSaverCommandLine(given.commandLine.c_str()));
    if (problem.error != 0 && saver)
        return Refuse(SettingsProblemLine(problem));
    // One saver at a time, as on other systems; a preview takes no lock.
    if (saver && given.mode != WindowsSaverMode::Preview &&
        TakeInstanceLock() == InstanceLock::HeldElsewhere)
        return Refuse("another saver is running (it holds " + InstanceLockPath() +
                      "); this one does not start");
    SetDisplayBackend(MakeWindowsDisplay(options));
    if (problem.error != 0) {
        ShowSettingsFileProblem(instance, problem);
        return exitFailure;
    }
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
