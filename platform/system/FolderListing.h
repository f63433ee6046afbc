#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

bool folderExists(std::string_view windowsPath);
bool fileExists(std::string_view windowsPath);  // an ordinary file, or a link to one

// Names of a folder's subfolders in the user's collation (Collation.h); hidden ones are left
// out.
// An unreadable or missing folder gives an empty list.
std::vector<std::string> subfolders(std::string_view windowsFolder);

// Names of a folder's ordinary files that match `mask`, in the user's collation; hidden ones
// are left out.
std::vector<std::string> filesMatching(std::string_view windowsFolder, std::string_view mask);

// What a folder list and a file list showing one folder need, from one read of it: the
// subfolders as subfolders() gives them, and the files as filesMatching() does.
struct FolderContents {
    std::vector<std::string> subfolders;
    std::vector<std::string> files;
};
FolderContents folderContents(std::string_view windowsFolder, std::string_view mask);

// Windows wildcard matching of a name: "*" any run, "?" one character, no regard to case.
bool matchesMask(std::string_view name, std::string_view mask);

}  // namespace sys
