#pragma once

#include <string>
#include <string_view>

namespace sys {

// Appends the sort key of `name` (UTF-8; a byte that starts no character counts as a
// replacement mark) to `key`. Keys compare byte by byte as the user's language sorts names:
// without regard to case, "Ё" beside "Е", digits before letters. Names that differ only in
// case get equal keys; callers that need one order for them compare the names next.
void appendSortKey(std::string_view name, std::string& key);

}  // namespace sys
