#pragma once

#include <string>
#include <string_view>
#include <thread>

namespace sys {

// The sort key of `name` (UTF-8; a byte that starts no character counts as a replacement
// mark). Keys compare byte by byte as the user's language sorts names: without regard to
// case, "Ё" beside "Е", digits before letters. Names that differ only in case get equal keys;
// callers that need one order for them compare the names next.
std::string sortKey(std::string_view name);

// Opens the user's collation on another thread while the program starts (ICU takes tens of
// milliseconds to), so that the first listing need not wait for it; waits for that thread as
// it goes.
class CollationWarmUp {
public:
    CollationWarmUp();
    ~CollationWarmUp();
    CollationWarmUp(const CollationWarmUp&) = delete;
    CollationWarmUp& operator=(const CollationWarmUp&) = delete;

private:
    std::thread builder_;
};

}  // namespace sys
