/*
 * Turns the display variables of the environment into one installed display backend. SetUpDisplay
 * reads them, ChooseDisplay decides between the headless and a real display without opening
 * anything, ChoosesWayland settles whether the program's own Wayland backend or SDL serves it, and
 * MakeDisplayBackend opens the result. A step that fails hands back a reason, and no backend is
 * installed. WarnWhenThePasswordCannotLock reads the guards that a successful Wayland start leaves
 * in waylandGuards, so it has to run after SetUpDisplay.
 */
#include "app/display_choice.h"

#include "app/program_entry.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/wayland/wayland_display.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/display_driver.h"
#include "resources/resources.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

const char* const displayUsage =
    "Display: the one the environment names: X11 in $DISPLAY, Wayland in $WAYLAND_DISPLAY\n"
    "or $WAYLAND_SOCKET; with both, X11 unless SDL_VIDEODRIVER=wayland. A named display\n"
    "that does not answer, or none named, is an error (exit 2). NIMBREL_DISPLAY=headless\n"
    "runs unseen on the headless display; NIMBREL_DISPLAY=sdl insists on a real one.\n";

namespace {

// Set when the program runs on the Wayland display of its own.
std::optional<WaylandSaverGuards> waylandGuards;

// A variable set to the empty string counts as unset, so DISPLAY= names no display.
bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

bool PasswordProtected(HINSTANCE instance)
{
    // LoadString writes at most the size it is given, terminator included, so the section name can
    // have up to 39 characters here. A settings file without the key reads as the default 0, that
    // is, as not protected.
    char section[40] = "";
    char key[22] = "";
    char file[13] = "";
    LoadString(instance, IDS_SAVER_SECTION, section, sizeof section);
    LoadString(instance, IDS_PWPROTECTED_KEY, key, sizeof key);
    LoadString(instance, IDS_INI_FILE, file, sizeof file);
    return GetPrivateProfileInt(section, key, 0, file) != 0;
}

// Builds the list for messages, skipping unset variables: DISPLAY=:0 with
// WAYLAND_DISPLAY=wayland-0 gives "DISPLAY=:0 and WAYLAND_DISPLAY=wayland-0".
void Name(std::string& named, const char* variable, const char* value)
{
    if (!IsSet(value))
        return;
    if (!named.empty())
        named += " and ";
    named += std::string(variable) + "=" + value;
}

} // namespace

bool ChooseDisplay(const DisplayEnvironment& environment, DisplayChoice& choice, std::string& error)
{
    std::string forced = IsSet(environment.forced) ? environment.forced : "";
    // The match is exact, so "Headless" is refused. This return comes before the reset below and
    // leaves the caller's choice as it was.
    if (!forced.empty() && forced != "headless" && forced != "sdl") {
        error = "NIMBREL_DISPLAY must be headless or sdl, not \"" + forced + "\"";
        return false;
    }
    // The reset makes the kind Headless, so a forced headless run needs nothing more, even with
    // DISPLAY set.
    choice = DisplayChoice{};
    if (forced == "headless")
        return true;
    Name(choice.named, "DISPLAY", environment.x11);
    Name(choice.named, "WAYLAND_DISPLAY", environment.wayland);
    Name(choice.named, "WAYLAND_SOCKET", environment.waylandSocket);
    // Unseen, the saver would run for ever and the dialog would wait for
    // ever: the headless display is taken only when it is asked for.
    if (choice.named.empty()) {
        error = "no display: none of DISPLAY, WAYLAND_DISPLAY and WAYLAND_SOCKET is set "
                "(nimbrel record writes the saver to files without one; "
                "NIMBREL_DISPLAY=headless runs it unseen)";
        if (forced == "sdl")
            error = "NIMBREL_DISPLAY=sdl: " + error;
        return false;
    }
    choice.kind = DisplayKind::Sdl;
    // One kind named: SDL is asked for it alone, so that it neither tries
    // the other kind nor gives the other's complaint. Both named: SDL's own
    // order, or the user's SDL_VIDEODRIVER.
    bool x11Named = IsSet(environment.x11);
    bool waylandNamed = IsSet(environment.wayland) || IsSet(environment.waylandSocket);
    // The inequality holds when exactly one kind is named. With only WAYLAND_SOCKET set, x11Named
    // is false and waylandNamed true, so "wayland" is asked for. A driver given by the user leaves
    // sdlDriver empty.
    if (!IsSet(environment.sdlDriver) && x11Named != waylandNamed)
        choice.sdlDriver = x11Named ? "x11" : "wayland";
    return true;
}

namespace {

bool ChoosesWayland(const DisplayEnvironment& environment, const DisplayChoice& choice)
{
    if (choice.kind != DisplayKind::Sdl)
        return false;
    // ChooseDisplay fills sdlDriver only when SDL_VIDEODRIVER is unset, so this test and the one
    // below never compete.
    if (!choice.sdlDriver.empty())
        return choice.sdlDriver == "wayland";
    // Only the exact word counts: a list such as "wayland,x11" stays with SDL.
    return IsSet(environment.sdlDriver) && std::string(environment.sdlDriver) == "wayland";
}

// The backend of that choice; null with a reason naming the display when the
// display cannot be opened.
std::unique_ptr<DisplayBackend> MakeDisplayBackend(const DisplayChoice& choice, std::string& error)
{
    if (choice.kind == DisplayKind::Headless)
        return MakeHeadlessDisplay();
    if (choice.ownWayland) {
        // The guards are published only once the display has opened, so an empty waylandGuards
        // means that the program's own Wayland display is not in use.
        WaylandSaverGuards guards;
        std::string reason;
        std::unique_ptr<DisplayBackend> display = MakeWaylandDisplay(guards, reason);
        if (!display)
            error = "cannot open the display named by " + choice.named + ": " + reason;
        else
            waylandGuards = guards;
        return display;
    }
    // The driver has to be named before MakeSdlDisplay, because SDL settles on one when its video
    // part starts.
    if (!choice.sdlDriver.empty())
        ChooseSdlVideoDriver(choice.sdlDriver.c_str());
    std::string reason;
    std::unique_ptr<DisplayBackend> display = MakeSdlDisplay(SdlDisplayOptions{}, reason);
    if (!display)
        error = "cannot open the display named by " + choice.named + ": " + reason;
    return display;
}

} // namespace

bool SetUpDisplay(std::string& error)
{
    DisplayEnvironment environment{std::getenv("NIMBREL_DISPLAY"), std::getenv("DISPLAY"),
                                   std::getenv("WAYLAND_DISPLAY"), std::getenv("WAYLAND_SOCKET"),
                                   std::getenv("SDL_VIDEODRIVER")};
    DisplayChoice choice;
    if (!ChooseDisplay(environment, choice, error))
        return false;
    // Set only after ChooseDisplay, which resets the whole choice and would wipe it.
    choice.ownWayland = ChoosesWayland(environment, choice);
    std::unique_ptr<DisplayBackend> display = MakeDisplayBackend(choice, error);
    if (!display)
        return false;
    SetDisplayBackend(std::move(display));
    return true;
}

// Stays silent unless the saver runs with a password, then picks the message by what the display
// can hold back.
void WarnWhenThePasswordCannotLock(HINSTANCE instance, const char* commandLine)
{
    if (!IsSaverCommandLine(commandLine) || !PasswordProtected(instance))
        return;
    // Both guards together are what makes the password a lock on the program's own Wayland
    // display.
    if (waylandGuards && waylandGuards->overlay && waylandGuards->inputInhibited)
        return;
    if (waylandGuards && waylandGuards->overlay) {
        std::fputs("nimbrel: on this Wayland compositor the password is not a lock: the saver "
                   "stays above every window and takes the keyboard, but the compositor offers "
                   "no input inhibitor, so its shortcuts stay reachable; lock with the "
                   "compositor's locker (swaylock or the like)\n",
                   stderr);
        return;
    }
    // Without guards the display may still be SDL on Wayland, when SDL picked that driver itself.
    // The message below thus covers that case and the program's own display without an overlay.
    if (!waylandGuards && !SdlOnWayland())
        return;
    std::fputs("nimbrel: on Wayland the password is not a lock: the compositor keeps the "
               "keyboard (its shortcuts can stay reachable) and other programs can come up over "
               "the saver; lock with the compositor's locker (swaylock or the like)\n",
               stderr);
}
