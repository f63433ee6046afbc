#pragma once

#include <linux/capability.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace testing_support {

// A tmpfs mounted over a folder while alive, for the failures only a file system gives: a full
// disk, a read-only folder that even root can't write. Mounting needs root: a process that is
// not makes itself root of a user namespace of its own, for the rest of its life. failure()
// says why there is none.
class Tmpfs {
public:
    // Creates `folder` when missing. `options` as mount(8) takes them, such as "size=1m".
    Tmpfs(const std::filesystem::path& folder, const std::string& options);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }

    bool remountReadOnly() const;
    // As a removable drive's is when it is taken out: at once, though files there are open.
    bool unmount();
    // Throws std::system_error when the file system cannot be asked.
    std::uint64_t freeBlocks() const;

private:
    std::filesystem::path folder_;
    std::string failure_;
};

// While alive, the permission bits hold even for root: the capabilities that override them are
// dropped from the effective set, and given back afterwards. For a user without them it does
// nothing, as the bits hold anyway.
class PermissionBitsHold {
public:
    PermissionBitsHold();
    ~PermissionBitsHold();
    PermissionBitsHold(const PermissionBitsHold&) = delete;
    PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// The names of the entries in a folder.
std::set<std::string> namesIn(const std::filesystem::path& folder);

}  // namespace testing_support
