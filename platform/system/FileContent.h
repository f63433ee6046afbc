#pragma once

#include <cstddef>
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

}  // namespace sys
