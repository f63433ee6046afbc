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

// The text a W function writes, as long as it is: calls `get(buffer, size)`, which returns the
// length it has written or the size it needs, until the text fits; empty on failure. A path
// has no fixed limit where the system takes long paths.
template <typename Get>
std::string systemText(Get get) {
    std::wstring buffer(256, L'\0');
    for (;;) {
        const unsigned length = get(buffer.data(), static_cast<unsigned>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return toUtf8(std::wstring_view(buffer.data(), length));
        buffer.resize(length + 1);
    }
}

}  // namespace sys
