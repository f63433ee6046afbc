#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sys {

// The content of the host file `hostPath` when it is an ordinary file, up to the size it had
// when it was opened: a FIFO, a device or a link to one never blocks or floods the read.
// Nothing when the file is missing, can't be read or is no ordinary file.
std::optional<std::string> readOrdinaryFile(const std::string& hostPath);
// As readOrdinaryFile, and nothing as well when the file is larger than `sizeLimit` bytes: for
// files that are small when they are what they claim to be.
std::optional<std::string> readBoundedOrdinaryFile(const std::string& hostPath,
                                                   std::size_t sizeLimit);

// Whether `hostPath` is an ordinary file, found without blocking on a FIFO or a device, for a
// reader that then opens it by its path.
bool isOrdinaryFile(const std::string& hostPath);

// The first `maxBytes` bytes of the ordinary host file `hostPath` (fewer when it is shorter),
// opened as readOrdinaryFile opens it, and the size it had then.
struct FileStart {
    std::string bytes;
    std::uint64_t size = 0;
};
std::optional<FileStart> readOrdinaryFileStart(const std::string& hostPath, std::size_t maxBytes);

// What a file looked like when it was read: a file rewritten since differs in one or both.
// Nothing for a file that is missing or no ordinary file.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;

    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> stampOf(const std::string& hostPath);

// A stamp tells every later change only of a file written before the clock's last tick: one
// written again within the tick of its reading, to the same size, keeps its stamp. So what is
// read of a file written in the last second is not remembered.
bool isSettled(const FileStamp& stamp);

}  // namespace sys
