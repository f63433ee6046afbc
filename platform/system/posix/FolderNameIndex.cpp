#include "platform/system/posix/FolderNameIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/system/CaseFold.h"
#include "platform/system/posix/HostFiles.h"
#include "platform/system/posix/HostFolders.h"

namespace sys {

namespace {

constexpr std::uint32_t nameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Changes may have been lost, or the watch has ended: the folder is to be read again.
constexpr std::uint32_t watchLost =
    IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// A small folder is read again only after this many new names: a reading ends the inotify
// instance of the last one, which takes milliseconds.
constexpr std::size_t namesMadeBeforeAReading = 1024;

// Names are kept as hashes of their case-folded form, eight bytes a name: two names that share a
// hash only cost a reading of the folder.
using FoldedHash = std::size_t;

FoldedHash hashOfFolded(std::string_view folded) { return std::hash<std::string_view>{}(folded); }

// File systems whose folders change only through this kernel, which tells inotify of every
// change. A network share also changes at the hands of other machines, unseen.
bool tellsEveryChange(int folder) {
    constexpr std::uint32_t localFileSystems[] = {
        EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,       BTRFS_SUPER_MAGIC, F2FS_SUPER_MAGIC,
        TMPFS_MAGIC,      OVERLAYFS_SUPER_MAGIC, MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC};
    struct statfs status {};
    return ::fstatfs(folder, &status) == 0 &&
           std::ranges::find(localFileSystems, static_cast<std::uint32_t>(status.f_type)) !=
               std::end(localFileSystems);
}

// An inotify descriptor that tells of the names made and gone in the open folder from now on;
// none where not every change would be told, or inotify refuses (no more watches).
FileDescriptor watchNames(int folder) {
    if (!tellsEveryChange(folder)) return {};
    FileDescriptor changes(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // The descriptor's own link leads to the folder it has open, whatever its path names now.
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    if (!changes || ::inotify_add_watch(changes.get(), self.c_str(), nameChanges) < 0) return {};
    return changes;
}

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The names of one folder, the last one checked, for the life of the process.
class FolderNameIndex {
public:
    std::error_code check(int folder, const std::string& name);

private:
    std::error_code readFolder(int folder, const FolderIdentity& identity,
                               const std::string& name, const std::string& folded);
    bool takeChanges();
    void take(std::uint32_t mask, std::string_view name);
    bool mayHoldOtherThan(const std::string& name, FoldedHash folded) const;
    void sweepTemporaryFiles(int folder) const;
    void forget();

    std::mutex mutex_;
    FileDescriptor changes_;  // empty while no folder is indexed
    pid_t owner_ = 0;         // the process that made changes_
    FolderIdentity indexed_;
    std::vector<FoldedHash> read_;  // sorted: the names at the last reading
    std::unordered_multimap<FoldedHash, std::string> madeSince_;  // as they are named
    // The temporary files there, named as they are, which may yet turn stale.
    std::set<std::string, std::less<>> temporaryFiles_;
};

std::error_code FolderNameIndex::check(int folder, const std::string& name) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) return lastError();
    const FolderIdentity identity{status.st_dev, status.st_ino};
    const std::string folded = foldCase(name);
    const std::scoped_lock lock(mutex_);
    // A forked child shares the descriptor with its parent, and reading it would take the
    // parent's changes. The changes are taken before the identity counts: a folder that went may
    // have left its inode number to the one now at its path. Names gone stay (take): once the
    // names made since outnumber those read, a reading drops them, at little cost a change.
    const bool current = changes_ && owner_ == ::getpid() && takeChanges() &&
                         indexed_ == identity &&
                         madeSince_.size() <= std::max(read_.size(), namesMadeBeforeAReading);
    if (!current || mayHoldOtherThan(name, hashOfFolded(folded)))
        return readFolder(folder, identity, name, folded);
    sweepTemporaryFiles(folder);
    return {};
}

// Reads every name of the folder, for the answer, the stale temporary files and a fresh index.
// The watch starts before the reading, so that whatever the reading misses is told.
std::error_code FolderNameIndex::readFolder(int folder, const FolderIdentity& identity,
                                            const std::string& name, const std::string& folded) {
    forget();
    FileDescriptor changes = watchNames(folder);
    const int listingFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return lastError();
    const OpenFolder listing(::fdopendir(listingFd));
    if (!listing) {
        ::close(listingFd);
        return lastError();
    }
    errno = 0;
    bool taken = false;
    std::string foldedEntry;
    while (const dirent* entry = ::readdir(listing.get())) {
        foldCaseInto(entry->d_name, foldedEntry);
        taken = taken || (foldedEntry == folded && entry->d_name != name);
        read_.push_back(hashOfFolded(foldedEntry));
        removeIfStale(folder, entry->d_name);
        if (isTemporaryName(entry->d_name)) temporaryFiles_.emplace(entry->d_name);
        errno = 0;  // readdir tells its end from an error by errno alone
    }
    const std::error_code error = errno != 0 ? lastError() : std::error_code();
    if (changes && !error) {
        std::ranges::sort(read_);
        read_.shrink_to_fit();
        changes_ = std::move(changes);
        owner_ = ::getpid();
        indexed_ = identity;
    } else {
        forget();
    }
    if (taken) return std::make_error_code(std::errc::file_exists);
    return error;
}

// Applies, in order, every change told since the last call. False when the folder is to be
// read again.
bool FolderNameIndex::takeChanges() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(changes_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got < 0 && errno == EAGAIN;
        for (ssize_t offset = 0; offset < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof event;
            if ((event.mask & watchLost) != 0) return false;
            take(event.mask, std::string_view(name, ::strnlen(name, event.len)));
            offset += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

// A name gone stays among the hashes until the next reading: it only makes that reading come
// sooner. Temporary files are followed exactly, as each is tried at every check.
void FolderNameIndex::take(std::uint32_t mask, std::string_view name) {
    const bool made = (mask & (IN_CREATE | IN_MOVED_TO)) != 0;
    if (made) madeSince_.emplace(hashOfFolded(foldCase(name)), name);
    if (!isTemporaryName(name)) return;
    if (made) {
        temporaryFiles_.emplace(name);
    } else if (const auto file = temporaryFiles_.find(name); file != temporaryFiles_.end()) {
        temporaryFiles_.erase(file);
    }
}

// Whether only a reading can tell. The names read are kept as hashes alone, so one of them may
// be `name` itself; those made since are kept as they are named.
bool FolderNameIndex::mayHoldOtherThan(const std::string& name, FoldedHash folded) const {
    if (std::ranges::binary_search(read_, folded)) return true;
    const auto [first, last] = madeSince_.equal_range(folded);
    return std::any_of(first, last, [&](const auto& made) { return made.second != name; });
}

void FolderNameIndex::sweepTemporaryFiles(int folder) const {
    for (const std::string& name : temporaryFiles_) removeIfStale(folder, name.c_str());
}

void FolderNameIndex::forget() {
    changes_ = FileDescriptor();
    indexed_ = {};
    read_ = {};
    madeSince_ = {};
    temporaryFiles_ = {};
}

}  // namespace

std::error_code checkNoOtherCase(int folder, const std::string& name) {
    static FolderNameIndex index;
    return index.check(folder, name);
}

}  // namespace sys
