#include "app/nimbrel_command.h"

#include "app/display_choice.h"
#include "app/instance_lock.h"
#include "app/record.h"
#include "app/settings_file.h"
#include "app/version.h"
#include "host/saver_host.h"
#include "platform/display/backend.h"
#include "resources/resources.h"

#include <csignal>
#include <cstdio>

namespace {

constexpr const char* usage =
    "usage: nimbrel [/s | /c | anything else]\n"
    "       nimbrel record [options]     (nimbrel record --help for its options)\n"
    "       nimbrel --help | --version\n"
    "  /s, -s, s   run the screen saver until a key, a click or a mouse movement\n"
    "  /c, -c, c   open the setup dialog over the active window\n"
    "  otherwise   open the setup dialog on its own\n"
    "Settings live in control.ini in $NIMBREL_HOME, else $XDG_CONFIG_HOME/nimbrel,\n"
    "else ~/.config/nimbrel. NIMBREL_DISPLAY=headless|sdl chooses the display.\n";

void PrintVersion()
{
    std::printf("nimbrel %s\nmodule %s: %s\n", NimbrelVersion(), SaverModuleResources.moduleName,
                SaverModuleResources.description);
}

void CloseOnSignal(int)
{
    RequestCloseFromSignal();
}

void InstallCloseSignals()
{
    struct sigaction action {};
    action.sa_handler = CloseOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int RunSaverModule(const std::vector<std::string>& arguments)
{
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    std::string commandLine = JoinArguments(arguments);
    // Looked at before the display, so that the saver refuses without one.
    ProfileFailure settingsProblem = SettingsFileProblem(instance);
    if (settingsProblem.error != 0) {
        std::fprintf(stderr, "nimbrel: %s\n", SettingsProblemLine(settingsProblem).c_str());
        if (IsSaverCommandLine(commandLine.c_str()))
            return 2;
    }
    std::string error;
    if (!SetUpDisplay(error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return 2;
    }
    InstallCloseSignals();
    if (settingsProblem.error != 0) {
        ShowSettingsFileProblem(instance, settingsProblem);
        return 2;
    }
    // Another running copy shows as a previous instance, as the system
    // once told a module that was already loaded.
    HINSTANCE previousInstance = TakeInstanceLock() == InstanceLock::HeldElsewhere ? instance : 0;
    return NimbrelMain(instance, previousInstance, commandLine.c_str(), SW_SHOWNORMAL);
}

// The recording uses the settings too: they may be missing, never unreadable.
int RunRecordWithSettings(const std::vector<std::string>& arguments)
{
    ProfileFailure settingsProblem = SettingsFileProblem(RegisterModule(SaverModuleResources));
    if (settingsProblem.error != 0) {
        std::fprintf(stderr, "nimbrel record: %s\n", SettingsProblemLine(settingsProblem).c_str());
        return 2;
    }
    return RunRecord(arguments);
}

} // namespace

std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const std::string& argument : arguments) {
        if (&argument != &arguments.front())
            joined += ' ';
        joined += argument;
    }
    return joined;
}

int RunNimbrel(const std::vector<std::string>& arguments)
{
    if (!arguments.empty()) {
        if (arguments[0] == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arguments[0] == "--version") {
            PrintVersion();
            return 0;
        }
    }
    std::string error;
    if (!SettleSettingsFolder(error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return 2;
    }
    if (!arguments.empty() && arguments[0] == "record")
        return RunRecordWithSettings(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    return RunSaverModule(arguments);
}
