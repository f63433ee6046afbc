#include "platform/system/Collation.h"

#include <system_error>

namespace sys {

CollationWarmUp::CollationWarmUp() {
    try {
        builder_ = std::thread([] {
            simpleSortKey("a");
            sortKey("a");
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first listing builds them.
    }
}

CollationWarmUp::~CollationWarmUp() {
    if (builder_.joinable()) builder_.join();
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/Collation.inc"
#else
#include "platform/system/posix/Collation.inc"
#endif
