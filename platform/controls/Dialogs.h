#pragma once

#include <string>

// The plain message box: the application's title as caption, the text, no icon, one OK
// button, centred on the screen. Returns when the user has closed it.
void ShowMessage(const std::string& text);
