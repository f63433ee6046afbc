#include "platform/system/FolderWatch.h"

#ifdef _WIN32
#include "platform/system/win32/FolderWatch.inc"
#else
#include "platform/system/posix/FolderWatch.inc"
#endif
