#pragma once

#include <string>
#include <system_error>

namespace sys {

// Where the content waits until it is given the target's name: an anonymous O_TMPFILE file in
// the target folder, or a hidden, uniquely named file there, which is removed on any failure.
// The named one is used anyway where the file system has no anonymous files.
enum class TemporaryFile { Anonymous, Named };

// The copy behind copyFileNoOverwrite, on host paths: it fails when `target` exists, in any
// case, and on failure leaves nothing behind.
[[nodiscard]] std::error_code copyHostFile(const std::string& source, const std::string& target,
                                           TemporaryFile temporary = TemporaryFile::Anonymous);

}  // namespace sys
