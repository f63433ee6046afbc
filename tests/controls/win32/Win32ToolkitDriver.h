#pragma once

#include <functional>

#include "platform/controls/Controls.h"
#include "platform/controls/win32/WinApi.h"

namespace testing_support {

// Runs `action` from inside whatever message loop runs next: a thread timer is dispatched by
// every loop, the system's message boxes' included.
void soon(std::function<void()> action);

// The window that shows `control` once its form has been shown.
HWND windowOf(const TControl& control);

// Dispatches this thread's messages until `done` holds or five seconds have passed; `done`.
bool dispatchMessagesUntil(const std::function<bool()>& done);

}  // namespace testing_support
