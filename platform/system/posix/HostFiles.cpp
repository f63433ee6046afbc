#include "platform/system/posix/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/system/posix/HostFolders.h"

namespace sys {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

std::error_code FileDescriptor::close() {
    if (fd_ < 0) return {};
    return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code() : lastError();
}

HostPathParts splitHostPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::error_code openOrdinaryFile(const std::string& path, FileDescriptor& file,
                                 struct stat& status) {
    file = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file || ::fstat(file.get(), &status) != 0) return lastError();
    if (S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(status.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return lastError();
    return {};
}

std::error_code readUpTo(int fd, off_t size, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(std::max<off_t>(size, 0)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return lastError();
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return {};
}

std::error_code writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return lastError();
        // Nothing written and no reason given: asking again would ask forever.
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

namespace {

constexpr std::string_view temporaryPrefix = ".quillfen-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t temporaryNameLength = temporaryPrefix.size() + 16 + temporarySuffix.size();

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool isStillNamed(int folder, const char* name, int file) {
    struct stat named {};
    struct stat open {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &open) == 0 &&
           sameFile(named, open);
}

NamedTemporaryFile::~NamedTemporaryFile() { remove(); }

std::error_code NamedTemporaryFile::create(int folder, mode_t mode) {
    std::random_device random;
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".quillfen-%08x%08x.tmp", random(), random());
        FileDescriptor file(::openat(folder, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
        if (!file && errno != EEXIST) return lastError();
        if (!file) continue;
        // A sweep that found the file before it was locked has it, or has removed it: that
        // name is lost, and another is tried. A file system without locks keeps the file
        // unlocked, where no sweep can tell it from a stale one.
        const bool locked = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno == EWOULDBLOCK) continue;
        if (locked && !isStillNamed(folder, name, file.get())) continue;
        lock_ = FileDescriptor(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
        if (!lock_) {
            ::unlinkat(folder, name, 0);
            return lastError();
        }
        file_ = std::move(file);
        folder_ = folder;
        name_ = name;
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code NamedTemporaryFile::replace(const std::string& name) {
    if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) return lastError();
    name_.clear();
    return {};
}

std::error_code NamedTemporaryFile::takeFreeName(const std::string& name) {
    if (::renameat2(folder_, name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
        name_.clear();
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    // A file system without RENAME_NOREPLACE still refuses to link over a name.
    if (::linkat(folder_, name_.c_str(), folder_, name.c_str(), 0) != 0) return lastError();
    // The file is whole under its name now: the copy has succeeded. A temporary name that can't
    // be removed stays as a hidden second name of it, unlocked once this goes, which the next
    // copy into the folder removes as stale.
    remove();
    return {};
}

bool isTemporaryName(std::string_view name) {
    return name.size() == temporaryNameLength && name.starts_with(temporaryPrefix) &&
           name.ends_with(temporarySuffix);
}

void removeIfStale(int folder, const char* name) {
    if (!isTemporaryName(name)) return;
    const FileDescriptor file(
        ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    // Held while we look: its creator lives. Once we hold it, no creator can take it back.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    if (isStillNamed(folder, name, file.get())) ::unlinkat(folder, name, 0);
}

void removeStaleTemporaryFiles(int folder) {
    const int listingFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return;
    const OpenFolder listing(::fdopendir(listingFd));
    if (!listing) {
        ::close(listingFd);
        return;
    }
    while (const dirent* entry = ::readdir(listing.get())) removeIfStale(folder, entry->d_name);
}

void NamedTemporaryFile::remove() {
    if (!name_.empty() && ::unlinkat(folder_, name_.c_str(), 0) == 0) name_.clear();
}

}  // namespace sys
