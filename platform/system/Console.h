#pragma once

namespace sys {

// Makes the program's standard output reach the person who started it from a terminal. A
// Windows GUI program has no console: unless its output is redirected to a file or a pipe, it
// attaches to the console of the process that started it, and writes UTF-8 to it. Elsewhere
// standard output already does, and this does nothing.
void useParentConsole();

}  // namespace sys
