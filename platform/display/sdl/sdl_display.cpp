#include "platform/display/sdl/sdl_display.h"

#include "platform/display/sdl/sdl_desktop.h"
#include "platform/display/sdl/sdl_hosted.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Variables of the environment set for SDL's start alone, then put back.
class StartEnvironment {
public:
    StartEnvironment() = default;
    StartEnvironment(const StartEnvironment&) = delete;
    StartEnvironment& operator=(const StartEnvironment&) = delete;
    ~StartEnvironment()
    {
        for (const Saved& saved : saved_) {
            if (saved.value)
                setenv(saved.name, saved.value->c_str(), 1);
            else
                unsetenv(saved.name);
        }
    }

    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.push_back(
            Saved{name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value, 1);
    }

private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

// libdbus finds the session bus in the environment or in the runtime folder.
bool SessionBusNamed()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return true;
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || *folder == '\0')
        return false;
    struct stat status {};
    return stat((std::string(folder) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool StartSdlVideo(bool hosted)
{
    StartEnvironment environment;
    // Where no session bus is to be found, libdbus starts one for SDL through
    // dbus-launch: an exec down every folder of PATH, and a bus daemon left
    // running where dbus-launch is installed. The saver asks nothing of
    // D-Bus, so SDL gets an address that libdbus refuses at once.
    if (!SessionBusNamed())
        environment.Set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // A window handed over takes no input, so the X input method that SDL
    // opens needs no compose table, whose parse costs the start milliseconds.
    if (hosted)
        environment.Set("XCOMPOSEFILE", "/dev/null");
    return SDL_Init(SDL_INIT_VIDEO) == 0;
}

} // namespace

void ChooseSdlVideoDriver(const char* driver)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
}

std::unique_ptr<DisplayBackend> MakeSdlDisplay(const SdlDisplayOptions& options, std::string& error)
{
    // Our windows must not keep the desktop's own screen saver from starting.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    // The saver stays up whoever takes the focus, and the program's own
    // signal handlers decide what SIGINT and SIGTERM do.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A closed window is an event for the window manager, not the end of SDL.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    bool hosted = options.hostWindow != 0 || options.hostRootWindow;
    if (hosted)
        CatchHostedWindowErrors();
    if (!StartSdlVideo(hosted)) {
        error = SDL_GetError();
        // SDL's "x11 not available" does not say which display it tried.
        if (const char* x11 = std::getenv("DISPLAY"); hosted && x11 != nullptr)
            error = std::string("cannot open the X display DISPLAY=") + x11 + ": " + error;
        return nullptr;
    }
    // Without a display SDL falls back on drivers that only keep pixels in
    // memory: the headless display does that better.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        error = std::string("SDL found only its \"") + driver + "\" video driver";
        SDL_Quit();
        return nullptr;
    }
    if (!hosted)
        return std::make_unique<SdlDesktopDisplay>(MakeSdlProtocol());
    auto display = std::make_unique<SdlHostedDisplay>(MakeSdlProtocol(), options.hostWindow,
                                                      options.hostRootWindow);
    if (!display->Usable(error))
        return nullptr;
    return display;
}
