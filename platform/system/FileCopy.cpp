#include "platform/system/FileCopy.h"

#include "platform/system/posix/FileCopy.inc"
