#include "platform/system/FileCopy.h"

#include "platform/system/DriveLetters.h"
#include "platform/system/Paths.h"
#include "platform/system/Text.h"

#ifdef _WIN32
#include "platform/system/win32/FileCopy.inc"
#else
#include "platform/system/posix/FileCopy.inc"
#endif

namespace sys {

namespace {

// "C:\replay\", "C:\replay\." and "C:\replay\.." name a folder, whether it exists or not.
bool namesFolder(std::string_view windowsPath) {
    if (driveLetterOf(windowsPath) != 0) windowsPath.remove_prefix(2);
    const std::size_t separator = windowsPath.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? windowsPath : windowsPath.substr(separator + 1);
    return name.empty() || name == "." || name == "..";
}

struct TargetParts {
    std::string_view folder;
    std::string_view name;
};

// "C:\replay\/a.w3g" is "a.w3g" in "C:\replay\/"; "C:a.w3g" and "a.w3g" are in the current
// folder of the drive named, or of the current drive.
TargetParts splitTarget(std::string_view windowsPath) {
    const std::size_t separator = windowsPath.find_last_of("\\/");
    if (separator != std::string_view::npos)
        return {windowsPath.substr(0, separator + 1), windowsPath.substr(separator + 1)};
    const std::size_t drive = driveLetterOf(windowsPath) != 0 ? 2 : 0;
    const std::string_view folder = drive != 0 ? windowsPath.substr(0, 2) : ".";
    return {folder, windowsPath.substr(drive)};
}

}  // namespace

std::error_code copyFileNoOverwrite(std::string_view existingFile, std::string_view newFile) {
    // Windows sees each path up to its first NUL; so does every step below.
    existingFile = upToNul(existingFile);
    newFile = upToNul(newFile);
    if (existingFile.empty() || newFile.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (namesFolder(newFile)) return std::make_error_code(std::errc::is_a_directory);
    const auto source = toHostPath(existingFile);
    // Only the target's folder is resolved here: the host copy looks its name up, in any case,
    // among the folder's names, which also makes sure no file has it.
    const auto [folder, name] = splitTarget(newFile);
    auto target = toHostPath(folder);
    if (!source || !target) return std::make_error_code(std::errc::no_such_file_or_directory);
    appendHostName(*target, name);
    return copyHostFile(*source, *target);
}

}  // namespace sys
