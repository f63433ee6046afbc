#pragma once

#include <string_view>
#include <system_error>

namespace sys {

// Copies an existing file to a new one and never overwrites: when a file of the new name
// exists (in any case), the copy fails and that file is left untouched. On failure no partial
// file is left behind. The modification time travels with the content. A new name that ends
// in "\" or "/" (or in "." or "..") names a folder, and the copy fails with EISDIR. The copy
// holds what the source held when it was opened, holes kept; a source that changed meanwhile
// (its size or modification time) fails the copy with EBUSY.
[[nodiscard]] std::error_code copyFileNoOverwrite(std::string_view existingFile,
                                                  std::string_view newFile);

}  // namespace sys
