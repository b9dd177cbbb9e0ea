// `nimbrel record`: the saver on the headless display with the virtual
// clock, written as an animated GIF or a video (MP4, WebM) and PNG snapshots.
#pragma once

#include <string>
#include <vector>

// The arguments after "record"; returns the exit code (2 for a bad option
// or an output that cannot be written).
int RunRecord(const std::vector<std::string>& arguments);
