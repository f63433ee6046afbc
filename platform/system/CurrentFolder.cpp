#include "platform/system/CurrentFolder.h"

#include "platform/system/FolderListing.h"
#include "platform/system/HostState.h"
#include "platform/system/Paths.h"

namespace sys {

const std::string& currentFolder() { return detail::currentFolders().process; }

std::string currentFolderOfDrive(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'Z') {
        const std::string& folder =
            detail::currentFolders().ofDrive[static_cast<std::size_t>(letter - 'A')];
        if (!folder.empty()) return folder;
    }
    return std::string{letter, ':', '\\'};
}

bool setCurrentFolder(std::string_view windowsPath) {
    std::string folder = fullPath(windowsPath);
    if (folder.empty() || !folderExists(folder)) return false;
    detail::currentFolders().enter(std::move(folder));
    return true;
}

}  // namespace sys
