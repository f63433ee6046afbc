#pragma once

#include <string_view>

// How the program answers a command-line option (--help, --version) on this system.

namespace sys {

// The lines of --help that say where the program finds the game and keeps its settings: a
// Wine prefix on Linux; the registry and the Windows folder on Windows.
extern const std::string_view whereTheGameIsFound;

// Shows the answer where the person who asked reads it. On Linux that is standard output. A
// Windows GUI program has no console of its own: there it goes to the file or pipe its output
// was redirected to, else to the console of the command line that started it, else (started
// from Explorer or a shortcut) into a message box with the title "Quillfen".
void showCommandLineAnswer(std::string_view text);

}  // namespace sys
