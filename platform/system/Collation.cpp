#include "platform/system/Collation.h"

#include <system_error>

#ifdef _WIN32
#include "platform/system/win32/Collation.inc"
#else
#include "platform/system/posix/Collation.inc"
#endif

namespace sys {

// A key of each kind builds its tables.
CollationWarmUp::CollationWarmUp() {
    try {
        builder_ = std::thread([] {
            std::string key;
            appendSimpleSortKey("a", key);
            appendSortKey("a", key);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first listing builds them.
    }
}

CollationWarmUp::~CollationWarmUp() {
    if (builder_.joinable()) builder_.join();
}

}  // namespace sys
