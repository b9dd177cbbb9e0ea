// The switches Windows hands a screen saver: '/' or '-', a letter in any
// case, and for some a window number after ':' or a blank ("/p 1234",
// "/c:1234"). Read into the saver's own command line, or one of the two
// modes that only Windows asks for.
#pragma once

#include <cstdint>
#include <string>

enum class WindowsSaverMode {
    CommandLine,    // run the saver's own command line
    Preview,        // /p HWND: the saver in the settings' little monitor
    ChangePassword, // /a HWND: the change-password dialog
};

struct WindowsSaverSwitch {
    WindowsSaverMode mode = WindowsSaverMode::CommandLine;
    std::string commandLine; // for CommandLine: the text for the program entry
    // The window given after the switch, 0 for none: the preview's window,
    // or the owner of the setup or change-password dialog.
    std::uintptr_t window = 0;
};

WindowsSaverSwitch ReadWindowsSaverSwitch(const std::string& commandLine);
