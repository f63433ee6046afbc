/*
 * Stamps files by size and write time, and tells whether a stamp is old enough to rely on.
 */
#include "platform/system/FileContent.h"

#include <chrono>

namespace sys {

std::optional<FileStamp> stampOf(const std::string& hostPath) {
    std::error_code error;
    FileStamp stamp{std::filesystem::file_size(hostPath, error), {}};
    // A successful call clears the error, so running this after a failed size query could hide
    // that failure.
    if (!error) stamp.written = std::filesystem::last_write_time(hostPath, error);
    return error ? std::nullopt : std::optional(stamp);
}

bool isSettled(const FileStamp& stamp) {
    // A write time in the future also counts as unsettled.
    return stamp.written < std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/FileContent.inc"
#else
#include "platform/system/posix/FileContent.inc"
#endif
