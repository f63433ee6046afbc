/*
 * Outside Windows, the arguments are copied as they stand and no console is attached.
 */
#include "platform/system/Console.h"

#ifdef _WIN32
#include "platform/system/win32/Console.inc"
#else
namespace sys {

void useParentConsole() {}

std::vector<std::string> commandLineArguments(std::span<char* const> argv) {
    return {argv.begin(), argv.end()};
}

}  // namespace sys
#endif
