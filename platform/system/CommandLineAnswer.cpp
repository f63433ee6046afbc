#include "platform/system/CommandLineAnswer.h"

#ifdef _WIN32
#include "platform/system/win32/CommandLineAnswer.inc"
#else
#include "platform/system/posix/CommandLineAnswer.inc"
#endif
