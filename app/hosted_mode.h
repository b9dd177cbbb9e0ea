// Hosted mode: the saver drawn into a window that another program hands
// over (a screen saver framework, a preview pane), at that window's size.
// `-root` / `--root` (the window in $XSCREENSAVER_WINDOW, else the root
// window), `-window-id ID` / `--window-id ID`, `/p ID`.
#pragma once

#include <string>
#include <vector>

struct HostedWindowChoice {
    bool hosted = false;      // the command line asks for hosted mode
    bool rootWindow = false;  // the display's root window
    unsigned long window = 0; // else this X window
};

// Reads the command line (with the settings switches taken out) and the
// value of $XSCREENSAVER_WINDOW (null when unset). The hosted options may
// come in any order and number; the last window named wins. False with the
// reason for a bad window id, or for another argument beside them.
bool ParseHostedOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow,
                        HostedWindowChoice& choice, std::string& error);

// Runs the saver in the window chosen; returns the exit code.
int RunHosted(const HostedWindowChoice& choice);

extern const char* const hostedUsage;
