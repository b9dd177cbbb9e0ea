/*
 * Carries a command line from its raw arguments to an exit code. RunNimbrel takes out the settings
 * options, reads the hosted ones, answers help and version, and then hands over to the saver
 * module, the hosted run or the recording. Those three check the settings file before they start
 * their work. Errors found here go to standard error and end with exitFailure, and the order of
 * the steps decides which error is reported first.
 */
#include "app/nimbrel_command.h"

#include "app/display_choice.h"
#include "app/exit_codes.h"
#include "app/hosted_mode.h"
#include "app/instance_lock.h"
#include "app/program_entry.h"
#include "app/record.h"
#include "app/settings_file.h"
#include "app/settings_folder.h"
#include "app/settings_options.h"
#include "app/version.h"
#include "platform/user/display_driver.h"
#include "resources/resources.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* usage =
    "usage: nimbrel [settings] [/s | /c | anything else]\n"
    "       nimbrel [settings] --root | --window-id ID | /p ID ...\n"
    "       nimbrel [settings] record [options]   (nimbrel record --help for its options)\n"
    "       nimbrel --help | --version\n"
    "  /s, -s, s   run the screen saver until a key, a click or a mouse movement\n"
    "  /c, -c, c   open the setup dialog over the active window\n"
    "  otherwise   open the setup dialog on its own (an unknown long option is an\n"
    "              error)\n"
    "Hosted mode: the saver in a window that a screen saver framework or a preview\n"
    "hands over, until SIGTERM or the window goes; input is left to the framework.\n";

constexpr const char* usageFiles =
    "Settings live in control.ini in $NIMBREL_HOME, else $XDG_CONFIG_HOME/nimbrel,\n"
    "else ~/.config/nimbrel; the setup dialog shows and keeps them.\n";

// The stream is the caller's: standard output when help was asked for, standard error after an
// unknown option.
void PrintUsage(std::FILE* to)
{
    std::fputs(usage, to);
    std::fputs(hostedUsage, to);
    std::fputs(settingsUsage, to);
    std::fputs(usageFiles, to);
    std::fputs(displayUsage, to);
}

// A word after one dash or a slash that the saver does not know opens the
// dialog, as the saver's own rule has it; a long option nobody knows is a
// mistake.
const std::string* UnknownLongOption(const std::vector<std::string>& arguments)
{
    // The result points into the caller's vector, so it holds only while that vector is unchanged.
    // Any word starting with two dashes counts, a bare "--" included.
    for (const std::string& argument : arguments) {
        if (argument.rfind("--", 0) == 0)
            return &argument;
    }
    return nullptr;
}

void PrintVersion()
{
    std::printf("nimbrel %s\nmodule %s: %s\n", NimbrelVersion(), SaverModuleResources.moduleName,
                SaverModuleResources.description);
}

// Runs inside a signal handler, so it only passes the request on and leaves the closing to the
// normal course of the program.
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
    // The switch rule sees the joined text as a whole: "/s" alone is saver mode, while "/s" and
    // "x" join to "/s x", which opens the setup dialog.
    std::string commandLine = JoinArguments(arguments);
    // Looked at before the display, so that the saver refuses without one.
    const bool saverMode = IsSaverCommandLine(commandLine.c_str()) != FALSE;
    // A settings problem ends the saver at once with a line on standard error. The dialog modes go
    // on until a display is up, so that the problem can be shown in a window too.
    ProfileFailure settingsProblem = SettingsFileProblem(instance);
    if (settingsProblem.error != 0) {
        std::fprintf(stderr, "nimbrel: %s\n", SettingsProblemLine(settingsProblem).c_str());
        if (saverMode)
            return exitFailure;
    }
    // Only a running saver keeps another from starting: a setup dialog
    // takes no lock, so a lock never fails to come while one is open. A
    // refused saver ends with a failure, since it locks nothing itself.
    if (saverMode && TakeInstanceLock() == InstanceLock::HeldElsewhere) {
        std::fprintf(stderr,
                     "nimbrel: another saver is running (it holds %s); this one does not start\n",
                     InstanceLockPath().c_str());
        return exitFailure;
    }
    std::string error;
    if (!SetUpDisplay(error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return exitFailure;
    }
    // From here on SIGINT and SIGTERM ask for a close instead of ending the process outright.
    InstallCloseSignals();
    // Only a dialog run gets here with a problem, as the saver has returned above.
    if (settingsProblem.error != 0) {
        ShowSettingsFileProblem(instance, settingsProblem);
        return exitFailure;
    }
    // Has to follow SetUpDisplay, whose outcome decides whether there is anything to warn of.
    WarnWhenThePasswordCannotLock(instance, commandLine.c_str());
    return NimbrelMain(instance, 0, commandLine.c_str(), SW_SHOWNORMAL);
}

// The recording uses the settings too: they may be missing, never unreadable.
int RunRecordWithSettings(const std::vector<std::string>& arguments)
{
    ProfileFailure settingsProblem = SettingsFileProblem(RegisterModule(SaverModuleResources));
    if (settingsProblem.error != 0) {
        std::fprintf(stderr, "nimbrel record: %s\n", SettingsProblemLine(settingsProblem).c_str());
        return exitFailure;
    }
    return RunRecord(arguments);
}

// Hosted mode refuses an unreadable settings file as the saver does, in one
// line: nobody could answer a dialog in a window handed over.
int RunHostedWithSettings(const HostedWindowChoice& hosted)
{
    ProfileFailure settingsProblem = SettingsFileProblem(RegisterModule(SaverModuleResources));
    if (settingsProblem.error != 0) {
        std::fprintf(stderr, "nimbrel: %s\n", SettingsProblemLine(settingsProblem).c_str());
        return exitFailure;
    }
    // RunHosted registers the same module again to get its own instance handle.
    return RunHosted(hosted);
}

} // namespace

std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const std::string& argument : arguments) {
        // The first element is known by its address, not its text, so two equal words still get a
        // blank between them: "a" and "a" give "a a". No arguments give an empty string, which
        // opens the setup dialog on its own.
        if (&argument != &arguments.front())
            joined += ' ';
        joined += argument;
    }
    return joined;
}

int RunNimbrel(const std::vector<std::string>& givenArguments)
{
    // A copy, because the settings options are taken out of it.
    std::vector<std::string> arguments = givenArguments;
    std::string error;
    if (!TakeSettingsOptions(arguments, SettingsOverride, error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return exitFailure;
    }
    HostedWindowChoice hosted;
    // Comes before the help test, so "--root --help" is refused as an unexpected argument in
    // hosted mode.
    if (!ParseHostedOptions(arguments, std::getenv("XSCREENSAVER_WINDOW"), hosted, error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return exitFailure;
    }
    // Help and version count only as the first word left: "/s --help" ends as an unknown option
    // below.
    if (!arguments.empty()) {
        if (arguments[0] == "--help") {
            PrintUsage(stdout);
            return exitSuccess;
        }
        if (arguments[0] == "--version") {
            PrintVersion();
            return exitSuccess;
        }
    }
    bool record = !arguments.empty() && arguments[0] == "record";
    // A recording has long options of its own, and hosted options such as --root start with two
    // dashes as well, so neither run is held to this test.
    if (const std::string* unknown = UnknownLongOption(arguments);
        unknown && !record && !hosted.hosted) {
        std::fprintf(stderr, "nimbrel: unknown option %s\n", unknown->c_str());
        PrintUsage(stderr);
        return exitFailure;
    }
    // Placed after help and version, which therefore work even when the folder cannot be settled,
    // and before the three runs, which read the settings.
    if (!SettleSettingsFolder(error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return exitFailure;
    }
    if (hosted.hosted)
        return RunHostedWithSettings(hosted);
    // The word "record" itself is dropped. The flag is true only when there is a first argument,
    // so begin() + 1 is in range.
    if (record)
        return RunRecordWithSettings(
            std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    return RunSaverModule(arguments);
}
