#pragma once

#include <string>
#include <string_view>

namespace sys {

// The profile (INI) file service, as Windows gives it to a program. A file named without a
// folder lives in the Windows folder; a name with a folder is the host path given. Sections
// and keys are found without regard to case, the first of two equal ones winning; lines may
// end in CR LF, LF or CR. Values are bytes, kept as they are.

// The value of `key` in `section`, with the spaces around it and one pair of matching quotes
// dropped, and cut to at most 2,047 bytes without splitting a UTF-8 character. A missing
// file, section or key gives `defaultValue`; an empty value gives an empty string.
std::string readProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

// Sets `key` in `section` to `value`, adding the file, section or key when missing and keeping
// every other line byte for byte. The file is replaced atomically, so a failure leaves it as
// it was. Returns false, and changes nothing, when the write is refused: the file or its
// folder can't be written, or a line break (or a "]" in the section, an "=" in the key) would
// change the file's structure.
[[nodiscard]] bool writeProfileString(std::string_view fileName, std::string_view section,
                                      std::string_view key, std::string_view value);

}  // namespace sys
