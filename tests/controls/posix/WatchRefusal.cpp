// A program's definition of a C library function is the one its calls reach: these refuse a
// folder watch as a user's inotify limits do, and pass the call on to the kernel otherwise.
#include "tests/controls/WatchRefusal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

bool noInstancesLeft = false;
bool noWatchesLeft = false;

}  // namespace

extern "C" {

int inotify_init1(int flags) noexcept {
    if (noInstancesLeft) {
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_inotify_init1, flags));
}

int inotify_add_watch(int fd, const char* path, std::uint32_t mask) noexcept {
    if (noWatchesLeft) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_inotify_add_watch, fd, path, mask));
}

}  // extern "C"

const std::vector<WatchRefusal>& watchRefusals() {
    static const std::vector<WatchRefusal> refusals{
        {"NoInotifyInstancesLeft", [](bool refused) { noInstancesLeft = refused; }},
        {"NoInotifyWatchesLeft", [](bool refused) { noWatchesLeft = refused; }},
    };
    return refusals;
}
