#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// Small helpers shared by the POSIX halves of the services that walk host folders.

namespace sys {

struct FolderCloser {
    void operator()(DIR* folder) const noexcept { ::closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

inline OpenFolder openFolder(const std::string& path) {
    return OpenFolder(::opendir(path.c_str()));
}

// A folder, or a link to one.
inline bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether `folder` is `path` or a folder above it; both absolute, without links, "." or "..".
inline bool folderHolds(const std::string& folder, const std::string& path) {
    return folder == "/" || path == folder ||
           (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// The path with every link, "." and ".." resolved; empty when it does not exist.
inline std::optional<std::string> realHostPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string real(resolved);
    std::free(resolved);
    return real;
}

}  // namespace sys
