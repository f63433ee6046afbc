#pragma once

#include <string>
#include <string_view>

namespace sys {

// The process's current folder, a full Windows path. Windows keeps one as well for each drive.
const std::string& currentFolder();

// The folder last made current on that drive; where there was none, givenFolderOfDrive's.
std::string currentFolderOfDrive(char letter);

// The folder the process was given as current on that drive (on Windows, by the program that
// started it, as cmd.exe passes its per-drive folders; on Linux none), or else its root.
std::string givenFolderOfDrive(char letter);

// Makes an existing folder current (and the current folder of its drive). Returns false, and
// changes nothing, when the folder does not exist.
[[nodiscard]] bool setCurrentFolder(std::string_view windowsPath);

}  // namespace sys
