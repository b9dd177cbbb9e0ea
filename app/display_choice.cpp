#include "app/display_choice.h"

#include "platform/display/backend.h"
#include "platform/display/headless.h"

#include <cstdlib>

namespace {

// The real display is not part of this build yet.
constexpr bool sdlDisplayBuilt = false;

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
    if (choice == "sdl") {
        if (!sdlDisplayBuilt) {
            error = "NIMBREL_DISPLAY=sdl: this build has no real display; use headless";
            return false;
        }
        kind = DisplayKind::Sdl;
        return true;
    }
    if (!choice.empty()) {
        error = "NIMBREL_DISPLAY must be headless or sdl, not \"" + choice + "\"";
        return false;
    }
    bool reachable = IsSet(x11) || IsSet(wayland);
    kind = reachable && sdlDisplayBuilt ? DisplayKind::Sdl : DisplayKind::Headless;
    return true;
}

bool SetUpDisplay(std::string& error)
{
    DisplayKind kind{};
    if (!ChooseDisplay(std::getenv("NIMBREL_DISPLAY"), std::getenv("DISPLAY"),
                       std::getenv("WAYLAND_DISPLAY"), kind, error))
        return false;
    SetDisplayBackend(MakeHeadlessDisplay());
    return true;
}
