// The command line of the program: long options first, then the saver's
// own switch rule on the arguments joined with single blanks.
#pragma once

#include <string>
#include <vector>

// The arguments after the program name, joined with single blanks.
std::string JoinArguments(const std::vector<std::string>& arguments);

// Runs the program for the arguments after its name; returns the exit code.
int RunNimbrel(const std::vector<std::string>& arguments);
