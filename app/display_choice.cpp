#include "app/display_choice.h"

#include "platform/display/backend.h"
#include "platform/display/headless.h"
#include "platform/display/sdl_display.h"

#include <cstdlib>

namespace {

bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool ChooseDisplay(const char* forced, const char* x11, const char* wayland, DisplayKind& kind,
                   std::string& error)
{
    std::string choice = IsSet(forced) ? forced : "";
    if (choice == "headless") {
        kind = DisplayKind::Headless;
        return true;
    }
    bool reachable = IsSet(x11) || IsSet(wayland);
    if (choice == "sdl") {
        if (!reachable) {
            error = "NIMBREL_DISPLAY=sdl: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        kind = DisplayKind::Sdl;
        return true;
    }
    if (!choice.empty()) {
        error = "NIMBREL_DISPLAY must be headless or sdl, not \"" + choice + "\"";
        return false;
    }
    kind = reachable ? DisplayKind::Sdl : DisplayKind::Headless;
    return true;
}

bool SetUpDisplay(std::string& error)
{
    const char* forced = std::getenv("NIMBREL_DISPLAY");
    DisplayKind kind{};
    if (!ChooseDisplay(forced, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), kind, error))
        return false;
    SetDisplayBackend(MakeDisplayBackend(kind, IsSet(forced), error));
    return error.empty();
}

std::unique_ptr<DisplayBackend> MakeDisplayBackend(DisplayKind kind, bool forced, std::string& error)
{
    if (kind == DisplayKind::Headless)
        return MakeHeadlessDisplay();
    std::string reason;
    if (std::unique_ptr<DisplayBackend> display = MakeSdlDisplay(SdlDisplayOptions{}, reason))
        return display;
    // A display that only seemed reachable: the headless one serves, unless
    // the real one was asked for.
    if (forced)
        error = "NIMBREL_DISPLAY=sdl: no display: " + reason;
    return MakeHeadlessDisplay();
}
