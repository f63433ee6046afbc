#pragma once

#include "platform/controls/Forms.h"
#include "platform/controls/win32/WinApi.h"

// The Win32 toolkit comes with ToolkitSession (platform/controls/Toolkit.h): it shows the
// forms with native windows and controls, runs the message loops, and shows the message
// boxes with MessageBoxW. The end of the Windows session ends the application's event loop
// without closing its forms.

// The window that shows `form`, or null before the form was first shown. For tests.
HWND formWindow(const TForm& form);
