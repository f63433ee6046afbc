#pragma once

#include <string>
#include <string_view>

// The program's strings are UTF-8; the Windows API takes UTF-16 and the W functions are called,
// so that a name in any script survives whatever the ANSI code page. Shared by the Windows
// halves of the services; <windows.h> stays in the .cpp.

namespace sys {

// Bytes that are not valid UTF-8 become U+FFFD.
std::wstring toWide(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view wide);

}  // namespace sys
