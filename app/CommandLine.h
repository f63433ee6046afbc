#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

// The program takes a file to show, the two arguments every command answers without opening
// a window, --help and --version, and --info (app/ReplayInfo.h). Any other option is ignored.

// When an argument asks for an answer, prints it to `out` and returns the exit code; otherwise
// nothing, and the program starts as usual. `commandLine` is main's argv, the program's name
// first.
std::optional<int> answerCommandLine(std::span<char* const> commandLine, std::ostream& out);

// The file given to show at start, as a full Windows path: the first argument that is not an
// option (after "--" none is). `arguments` come after the program's name. A path that names no
// existing file is ignored, with one line on `errors` that says why.
std::optional<std::string> fileToShow(std::span<const std::string> arguments, std::ostream& errors);
