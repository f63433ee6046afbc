#pragma once

#include <functional>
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

// What a listing meets in a folder; a device, a pipe or a socket is neither folder nor file.
enum class EntryKind { Folder, File, Other };

// Calls `visit(name, kind)` for each entry of the folder but the hidden ones, in the order the
// system gives them; for a link, the kind of what it leads to. A folder that can't be read has
// no entries.
void forEachEntry(std::string_view windowsFolder,
                  const std::function<void(std::string_view name, EntryKind kind)>& visit);

// Windows wildcard matching of a name: "*" any run, "?" one character, no regard to case.
bool matchesMask(std::string_view name, std::string_view mask);

}  // namespace sys
