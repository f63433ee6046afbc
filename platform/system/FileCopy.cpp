#include "platform/system/FileCopy.h"

#include "platform/system/DriveLetters.h"
#include "platform/system/Paths.h"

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

}  // namespace

std::error_code copyFileNoOverwrite(std::string_view existingFile, std::string_view newFile) {
    if (existingFile.empty() || newFile.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (namesFolder(newFile)) return std::make_error_code(std::errc::is_a_directory);
    const auto source = toHostPath(existingFile);
    const auto target = toHostPath(newFile);
    if (!source || !target) return std::make_error_code(std::errc::no_such_file_or_directory);
    return copyHostFile(*source, *target);
}

}  // namespace sys
