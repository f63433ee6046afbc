#include "platform/system/posix/HostFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <random>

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

NamedTemporaryFile::~NamedTemporaryFile() { remove(); }

std::error_code NamedTemporaryFile::create(int folder, mode_t mode) {
    std::random_device random;
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".quillfen-%08x%08x.tmp", random(), random());
        file_ =
            FileDescriptor(::openat(folder, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
        if (file_) {
            folder_ = folder;
            name_ = name;
            return {};
        }
        if (errno != EEXIST) return lastError();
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
    // The file is whole under its name now. A temporary name that stays would be a hidden second
    // name of it, so that is reported; the file keeps its name, as taking that away would leave
    // the hidden one as its only name.
    return remove();
}

std::error_code NamedTemporaryFile::remove() {
    if (name_.empty()) return {};
    if (::unlinkat(folder_, name_.c_str(), 0) != 0) return lastError();
    name_.clear();
    return {};
}

}  // namespace sys
