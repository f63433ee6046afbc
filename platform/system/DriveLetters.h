#pragma once

#include <string>
#include <string_view>

// Drive letters are ASCII whatever the locale: in a Turkish locale std::tolower would turn
// 'I' into a dotless i, and drive I: would be lost.
namespace sys {

constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char toUpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
constexpr bool isDriveLetter(char c) { return toLowerAscii(c) >= 'a' && toLowerAscii(c) <= 'z'; }

// The drive of a path that starts with one ("C:\Games", "c:"), in lower case; 0 otherwise.
constexpr char driveLetterOf(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0]) ? toLowerAscii(path[0]) : 0;
}

// A drive's root as the file controls show it: "C:\".
inline std::string driveRoot(char letter) { return {toUpperAscii(letter), ':', '\\'}; }

}  // namespace sys
