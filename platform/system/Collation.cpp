#include "platform/system/Collation.h"

#ifdef _WIN32
#include "platform/system/win32/Collation.inc"
#else
#include "platform/system/posix/Collation.inc"
#endif
