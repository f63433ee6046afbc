#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The arguments the program was started with, after its name, in UTF-8; `commandLine` is
// main's argv. On Windows they come from the wide command line, so that a name in any script
// survives the ANSI code page that `argv` is in.
std::vector<std::string> programArguments(std::span<char* const> commandLine);

// The Windows path of a file named on the command line, full: on Linux the argument is a host
// path, a relative one taken from the working folder; on Windows it is a Windows path, a
// relative one taken from the current folder. Empty when it lies on no drive.
std::optional<std::string> windowsPathOfArgument(std::string_view argument);

}  // namespace sys
