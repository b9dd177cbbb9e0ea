// The switches Windows hands a screen saver: '/' or '-', a letter in any
// case, and for some a window number after ':' or a blank ("/p 1234",
// "/c:1234"). Read into the saver's own command line, or a mode that the
// saver does not have yet.
#pragma once

#include <string>

enum class WindowsSaverMode {
    CommandLine,    // run the saver's own command line
    Preview,        // /p HWND: the saver in the settings' little monitor
    ChangePassword, // /a HWND: the change-password dialog
};

struct WindowsSaverSwitch {
    WindowsSaverMode mode = WindowsSaverMode::CommandLine;
    std::string commandLine; // for CommandLine: the text for the program entry
};

WindowsSaverSwitch ReadWindowsSaverSwitch(const std::string& commandLine);
