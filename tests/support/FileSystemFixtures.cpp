/*
 * Gives tests a file system they can fill, make read-only or take away, and makes permission bits
 * count for root. Tmpfs records its state in failure_, where an empty text means mounted, so a
 * test can skip with the reason instead of failing.
 */
#include "tests/support/FileSystemFixtures.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    // The kernel takes an id map in a single write, so a short write counts as failure and is not
    // continued.
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == std::ssize(text);
    if (fd >= 0) ::close(fd);
    return written;
}

// An unprivileged user is root in a user namespace of its own, and may mount there; the
// process enters one (with a mount namespace of its own) for the rest of its life, in which
// its own files stay its own. Empty, or why it could not.
std::string becomeRootOfOwnNamespace() {
    // Read before unshare: until the maps are written, the new namespace shows the overflow ids
    // instead. For user 1000 the map is "0 1000 1".
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("cannot enter a user namespace: ") + std::strerror(errno);
    // The order matters: without privileges, gid_map can't be written until setgroups is denied.
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
        return "cannot map the user into its namespace";
    return {};
}

}  // namespace

Tmpfs::Tmpfs(const fs::path& folder, const std::string& options) : folder_(folder) {
    fs::create_directories(folder_);
    // Static, so the process enters a namespace once at most, and later objects reuse the outcome.
    static const std::string notRoot = ::geteuid() == 0 ? "" : becomeRootOfOwnNamespace();
    if (!notRoot.empty()) {
        failure_ = notRoot;
    } else if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
}

Tmpfs::~Tmpfs() {
    if (mounted()) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool Tmpfs::unmount() {
    if (!mounted() || ::umount2(folder_.c_str(), MNT_DETACH) != 0) return false;
    // Makes mounted() false, so the destructor does not unmount a second time.
    failure_ = "unmounted";
    return true;
}

bool Tmpfs::remountReadOnly() const {
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

std::uint64_t Tmpfs::freeBlocks() const {
    struct statvfs status {};
    if (::statvfs(folder_.c_str(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "statvfs " + folder_.string());
    return status.f_bfree;
}

PermissionBitsHold::PermissionBitsHold() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    const unsigned overriding = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;
    if ((saved_[0].effective & overriding) == 0) return;
    // The permitted set stays as it was, which is what lets the destructor raise the effective
    // bits again.
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~overriding;
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
}

PermissionBitsHold::~PermissionBitsHold() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace testing_support
