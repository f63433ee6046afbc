#include "platform/system/ProgramArguments.h"

#include "platform/system/Paths.h"

#ifdef _WIN32
#include "platform/system/win32/ProgramArguments.inc"
#else
#include "platform/system/posix/ProgramArguments.inc"
#endif
