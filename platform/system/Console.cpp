#include "platform/system/Console.h"

#ifdef _WIN32
#include "platform/system/win32/Console.inc"
#else
namespace sys {
void useParentConsole() {}
}  // namespace sys
#endif
