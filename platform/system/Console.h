#pragma once

#include <span>
#include <string>
#include <vector>

// The side of the system a command-line answer sees.

namespace sys {

// Makes the program's standard output reach the person who started it from a terminal. A
// Windows GUI program has no console: unless its output is redirected to a file or a pipe, it
// attaches to the console of the process that started it, and writes UTF-8 to it. Elsewhere
// standard output already does, and this does nothing.
void useParentConsole();

// The program's arguments, `argv` being main's (the program's name first), in UTF-8. On
// Windows main's are in the ANSI code page, which may not hold a file's name: they are taken
// from the wide command line instead.
std::vector<std::string> commandLineArguments(std::span<char* const> argv);

}  // namespace sys
