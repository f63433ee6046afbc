#pragma once

#include <optional>
#include <ostream>
#include <span>

// The program takes no arguments, except the two every command answers without opening a
// window, --help and --version, and --info (app/ReplayInfo.h). Any other argument is ignored.

// When an argument asks for an answer, prints it to `out` and returns the exit code; otherwise
// nothing, and the program starts as usual. `commandLine` is main's argv, the program's name
// first.
std::optional<int> answerCommandLine(std::span<char* const> commandLine, std::ostream& out);
