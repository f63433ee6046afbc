#pragma once

#include "platform/controls/Controls.h"

namespace win32 {

// The character set's number as CreateFontW takes it. Defined where <windows.h>, whose macros
// share the enumerators' names, is not included.
unsigned char windowsCharset(TFontCharset charset);

}  // namespace win32
