#include "app/hosted_mode.h"

#include "app/exit_codes.h"
#include "app/program_entry.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/user/display_driver.h"
#include "resources/resources.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <strings.h>

const char* const hostedUsage =
    "  --root, -root         draw into the window in $XSCREENSAVER_WINDOW, else the root window\n"
    "  --window-id ID, -window-id ID, /p ID, -p ID (/P, -P)\n"
    "                        draw into the X window ID (0x hex or decimal)\n"
    "                        (these may come in any order; the last window named wins)\n";

namespace {

bool IsRootOption(const std::string& argument)
{
    return argument == "-root" || argument == "--root";
}

bool IsWindowOption(const std::string& argument)
{
    return argument == "-window-id" || argument == "--window-id" ||
           strcasecmp(argument.c_str(), "/p") == 0 || strcasecmp(argument.c_str(), "-p") == 0;
}

// A window id: 0x and hex digits, or decimal digits; never 0.
std::optional<unsigned long> ParseWindowId(const std::string& text)
{
    std::string digits = text;
    int base = 10;
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        digits = text.substr(2);
        base = 16;
    }
    if (digits.empty() || digits.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    for (char c : digits) {
        bool digit = (c >= '0' && c <= '9') ||
                     (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit)
            return std::nullopt;
    }
    unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
    if (value == 0 || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<unsigned long>(value);
}

bool TakeWindowId(const std::string& text, const std::string& source, HostedWindowChoice& choice,
                  std::string& error)
{
    std::optional<unsigned long> window = ParseWindowId(text);
    if (!window) {
        error = source + " takes a window id, 0x hex or decimal, not \"" + text + "\"";
        return false;
    }
    choice.window = *window;
    return true;
}

void CloseOnSignal(int)
{
    RequestCloseFromSignal();
}

// The framework ends its saver with SIGTERM (xsecurelock may send SIGUSR1
// too); each ends this one at once, as the saver ends normally.
void InstallHostedSignals()
{
    struct sigaction action {};
    action.sa_handler = CloseOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGUSR1})
        sigaction(signal, &action, nullptr);
}

bool SetUpHostedDisplay(const HostedWindowChoice& choice, std::string& error)
{
    const char* forced = std::getenv("NIMBREL_DISPLAY");
    if (forced != nullptr && std::string(forced) == "headless") {
        error = "hosted mode draws into an X window; NIMBREL_DISPLAY=headless has none";
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    if (x11 == nullptr || x11[0] == '\0') {
        error = "hosted mode draws into an X window, and DISPLAY is not set";
        return false;
    }
    // A window handed over is an X11 window, whatever else is running.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlDisplayOptions options;
    options.hostWindow = choice.window;
    options.hostRootWindow = choice.rootWindow;
    std::unique_ptr<DisplayBackend> display = MakeSdlDisplay(options, error);
    if (!display)
        return false;
    SetDisplayBackend(std::move(display));
    return true;
}

} // namespace

bool ParseHostedOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow,
                        HostedWindowChoice& choice, std::string& error)
{
    choice = HostedWindowChoice{};
    if (!arguments.empty() && arguments[0] == "record")
        return true;
    // The frameworks add their own window option to the command line they
    // were given, so the options come in any order and number: the last
    // window named wins.
    std::string lastOption;
    std::vector<std::string> others;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (IsRootOption(option)) {
            choice.hosted = true;
            choice.window = 0;
            choice.rootWindow = xscreensaverWindow == nullptr || xscreensaverWindow[0] == '\0';
            if (!choice.rootWindow &&
                !TakeWindowId(xscreensaverWindow, "XSCREENSAVER_WINDOW", choice, error))
                return false;
        } else if (IsWindowOption(option)) {
            choice.hosted = true;
            if (i + 1 == arguments.size()) {
                error = option + " needs a window id";
                return false;
            }
            choice.rootWindow = false;
            if (!TakeWindowId(arguments[++i], option, choice, error))
                return false;
        } else if (option.rfind("--window-id=", 0) == 0) {
            choice.hosted = true;
            choice.rootWindow = false;
            if (!TakeWindowId(option.substr(12), "--window-id", choice, error))
                return false;
        } else {
            others.push_back(option);
            continue;
        }
        lastOption = option;
    }
    if (choice.hosted && !others.empty()) {
        error = "unexpected argument in hosted mode (" + lastOption + "): " + others.front();
        return false;
    }
    return true;
}

int RunHosted(const HostedWindowChoice& choice)
{
    // Before SDL starts, which then leaves these handlers alone: a framework
    // may end its saver at any moment, even while it is still starting.
    InstallHostedSignals();
    std::string error;
    if (!SetUpHostedDisplay(choice, error)) {
        std::fprintf(stderr, "nimbrel: %s\n", error.c_str());
        return exitFailure;
    }
    HINSTANCE instance = RegisterModule(SaverModuleResources);
    // One copy per monitor is the rule here, so no copy is told of another.
    // No input reaches the saver: the framework ends it, and locks.
    return NimbrelMain(instance, 0, "/s", SW_SHOWNORMAL);
}
