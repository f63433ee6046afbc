#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Windows path to the host path it names. Both "\" and "/" separate and a run of them counts
// as one; "." and ".." never climb above the drive root; a component that does not exist as
// spelt is matched without regard to case. Relative paths start at the current folder, paths
// that start with a separator at the current drive's root. Empty when the path's drive is not
// present, and for an empty path or a relative one on a host without drives, where there is no
// current folder to start from.
std::optional<std::string> toHostPath(std::string_view windowsPath);

// Appends `name` to the host path `folder`, with the host's separator between them.
void appendHostName(std::string& folder, std::string_view name);

// Host path to Windows path: the drive whose root holds the path (the deepest one), then the
// rest with "\" separators. Empty when the path lies on no drive, or when a name below the
// drive's root is one that no Windows path can hold.
std::optional<std::string> toWindowsPath(std::string_view hostPath);

// Whether a Windows path can hold a host file name: none holds a "\" (it would separate
// there) or a control character (a byte below 0x20, such as a line break).
bool windowsPathCanHold(std::string_view name);

// The full form of a Windows path, as the file controls show it: upper-case drive letter, "\"
// separators, "." and ".." applied, existing components in their spelling on disk, no final
// "\" except at a drive root ("C:\"). Empty when no drive is named.
std::string fullPath(std::string_view windowsPath);

}  // namespace sys
