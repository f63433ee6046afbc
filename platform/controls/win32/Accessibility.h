#pragma once

#include <optional>

#include "platform/controls/win32/WinApi.h"

namespace win32 {

// What a control's window tells a screen reader that asks what the control is: WM_GETOBJECT
// for its client area is answered with an IAccessible over the system's own (the role, state
// and place of the window), which adds the control's accessible name; a list's rows, each by
// its text and its description; a panel as a group, and a speed button as a button whose
// default action clicks it once the screen reader's call has returned. Empty for any other
// message, and when no object could be made: the window's default answers then.
std::optional<LRESULT> answerScreenReader(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32
