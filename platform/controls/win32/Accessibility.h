#pragma once

#include "platform/controls/win32/WinApi.h"

namespace win32 {

// Lets screen readers ask a control's window what the control is: it answers WM_GETOBJECT for
// its client area with an IAccessible over the system's own (the role, state and place of the
// window), which adds the control's accessible name; a list's rows, each by its text and its
// description; a panel as a group, and a speed button as a button whose default action clicks
// it once the screen reader's call has returned.
void answerScreenReaders(HWND window);

}  // namespace win32
