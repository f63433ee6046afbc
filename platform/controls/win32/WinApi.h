#pragma once

// The Windows API for the Win32 views. The controls' headers come first: <windows.h> defines
// DEFAULT_CHARSET and RUSSIAN_CHARSET as macros, which would break TFontCharset's names.
#include "platform/controls/Controls.h"
// Only after them:
#include <windows.h>
// Then what builds on it:
#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>
