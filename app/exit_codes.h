// The program's exit codes. The saver's own entry gives 0 after the saver
// and 1 after the setup dialog; app/ passes those on and adds its own.
#pragma once

constexpr int exitSuccess = 0;
// Nothing ran, or a run could not finish: a bad argument, no display, an
// unreadable settings file, an output that could not be written, another
// saver running already.
constexpr int exitFailure = 2;
