/*
 * Reads and changes the process-wide folder state, which is entered only with a full path of an
 * existing folder.
 */
#include "platform/system/CurrentFolder.h"

#include "platform/system/DriveLetters.h"
#include "platform/system/FolderListing.h"
#include "platform/system/HostState.h"
#include "platform/system/Paths.h"

namespace sys {

const std::string& currentFolder() { return detail::currentFolders().process; }

std::string currentFolderOfDrive(char letter) {
    const std::string* folder = detail::currentFolders().ofDrive(letter);
    // The entry is null for a non-letter and empty for a drive not yet entered; both fall back.
    return folder != nullptr && !folder->empty() ? *folder : givenFolderOfDrive(letter);
}

bool setCurrentFolder(std::string_view windowsPath) {
    // enter() ignores a path without a drive, so a relative one must be made full first.
    const std::string folder = fullPath(windowsPath);
    if (folder.empty() || !folderExists(folder)) return false;
    detail::currentFolders().enter(folder);
    return true;
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/CurrentFolder.inc"
#else
#include "platform/system/posix/CurrentFolder.inc"
#endif
