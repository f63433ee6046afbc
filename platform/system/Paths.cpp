#include "platform/system/Paths.h"

#include <algorithm>
#include <vector>

#include "platform/system/CurrentFolder.h"
#include "platform/system/DriveLetters.h"
#include "platform/system/Text.h"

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

// "\\?\C:\Games" is "C:\Games" written so that Windows skips its own normalising; any other
// path that starts with two separators names a network share ("\\server\share") or a device
// ("\\.\COM1"), which no drive holds. Empty for those.
std::optional<std::string_view> withoutLongPathPrefix(std::string_view windowsPath) {
    constexpr std::string_view longPathPrefix = "\\\\?\\";
    if (windowsPath.size() < 2 || !isSeparator(windowsPath[0]) || !isSeparator(windowsPath[1]))
        return windowsPath;
    if (!windowsPath.starts_with(longPathPrefix)) return std::nullopt;
    const std::string_view rest = windowsPath.substr(longPathPrefix.size());
    if (driveLetterOf(rest) == 0 || rest.size() < 3 || !isSeparator(rest[2])) return std::nullopt;
    return rest;
}

// `windowsPath` made absolute: a drive-relative path ("\replay") starts at the current drive's
// root, a relative one at the current folder ("D:replay" at drive D's). The path ends at its
// first NUL, as Windows' functions see it in a C string.
std::optional<WindowsPath> absolutePath(std::string_view windowsPath) {
    const std::optional<std::string_view> local = withoutLongPathPrefix(upToNul(windowsPath));
    if (!local || local->empty()) return std::nullopt;
    windowsPath = *local;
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

}  // namespace

bool windowsPathCanHold(std::string_view name) {
    return std::ranges::none_of(
        name, [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/Paths.inc"
#else
#include "platform/system/posix/Paths.inc"
#endif
