#include "platform/system/Paths.h"

#include <algorithm>
#include <vector>

#include "platform/system/CurrentFolder.h"
#include "platform/system/DriveLetters.h"

namespace sys {

namespace {

// A full Windows path taken apart: its drive and the folders and name below the root.
struct WindowsPath {
    char drive = 0;  // lower case
    std::vector<std::string> parts;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Applies the components of `text` to `parts` as Windows does: a run of separators counts as
// one, "." stays where it is and ".." goes up, but never above the drive root.
void applyComponents(std::string_view text, std::vector<std::string>& parts) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
}

// The full path of `folder`, a current folder ("C:\Games"); empty when there is none.
std::optional<WindowsPath> parseFullPath(const std::string& folder) {
    const char drive = driveLetterOf(folder);
    if (drive == 0) return std::nullopt;
    WindowsPath path{drive, {}};
    applyComponents(std::string_view(folder).substr(2), path.parts);
    return path;
}

// `windowsPath` made absolute: a drive-relative path ("\replay") starts at the current drive's
// root, a relative one at the current folder ("D:replay" at drive D's).
std::optional<WindowsPath> absolutePath(std::string_view windowsPath) {
    if (windowsPath.empty()) return std::nullopt;
    std::optional<WindowsPath> path;
    std::string_view rest = windowsPath;
    if (const char drive = driveLetterOf(windowsPath)) {
        rest = windowsPath.substr(2);
        path = !rest.empty() && isSeparator(rest.front())
                   ? WindowsPath{drive, {}}
                   : parseFullPath(currentFolderOfDrive(drive));
    } else {
        path = parseFullPath(currentFolder());
        if (path && isSeparator(windowsPath.front())) path->parts.clear();
    }
    if (path) applyComponents(rest, path->parts);
    return path;
}

std::string joinWindowsPath(const WindowsPath& path) {
    std::string text = driveRoot(path.drive);
    for (const std::string& part : path.parts) {
        if (text.size() > 3) text += '\\';
        text += part;
    }
    return text;
}

// Spells each part of `path` as it is on disk, where it exists.
void spellAsOnDisk(WindowsPath& path);

}  // namespace

bool windowsPathCanHold(std::string_view name) {
    return std::ranges::none_of(
        name, [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

std::string fullPath(std::string_view windowsPath) {
    std::optional<WindowsPath> path = absolutePath(windowsPath);
    if (!path) return {};
    spellAsOnDisk(*path);
    return joinWindowsPath(*path);
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/Paths.inc"
#else
#include "platform/system/posix/Paths.inc"
#endif
