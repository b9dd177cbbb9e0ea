/*
 * Hands the arguments after the program name to RunNimbrel and returns its exit code.
 */
#include "app/nimbrel_command.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunNimbrel(arguments);
}
