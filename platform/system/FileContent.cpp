#include "platform/system/FileContent.h"

#ifdef _WIN32
#include "platform/system/win32/FileContent.inc"
#else
#include "platform/system/posix/FileContent.inc"
#endif
