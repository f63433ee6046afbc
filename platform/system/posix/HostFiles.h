#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

// Descriptors, reads, writes and temporary files shared by the POSIX halves that use host files.

namespace sys {

inline std::error_code lastError() { return {errno, std::generic_category()}; }

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes it at once, for the error a close can report (a write that failed late, on NFS).
    [[nodiscard]] std::error_code close();

private:
    int fd_ = -1;
};

// A host path taken apart at its last "/": "/a/b" is "b" in "/a", "/b" is "b" in "/", and
// "b" is "b" in ".".
struct HostPathParts {
    std::string folder;
    std::string name;
};

HostPathParts splitHostPath(const std::string& path);

// Opens `path` for reading when it is an ordinary file, so that a FIFO, a device or a link to
// one never blocks or floods a read: O_NONBLOCK keeps the open from waiting, and is dropped
// once the file is known to be ordinary. EISDIR for a folder, EINVAL for anything else.
[[nodiscard]] std::error_code openOrdinaryFile(const std::string& path, FileDescriptor& file,
                                               struct stat& status);

// Reads an open file from its current offset, `size` bytes at most: what it held when it was
// opened, however it grows meanwhile.
[[nodiscard]] std::error_code readUpTo(int fd, off_t size, std::string& bytes);

// Writes all of `bytes`, in as many calls as the system takes.
[[nodiscard]] std::error_code writeAll(int fd, std::string_view bytes);

// A new file with a hidden, unique name in an open folder, open for writing. It is removed when
// it goes, unless it has taken its final name by then. It holds a lock on its file while it
// lives, so that a file left by a process that died shows as stale (removeStaleTemporaryFiles).
class NamedTemporaryFile {
public:
    NamedTemporaryFile() = default;
    ~NamedTemporaryFile();
    NamedTemporaryFile(const NamedTemporaryFile&) = delete;
    NamedTemporaryFile& operator=(const NamedTemporaryFile&) = delete;

    // Creates the file in `folder`, which must stay open while this lives, with the permission
    // bits `mode` less the umask.
    [[nodiscard]] std::error_code create(int folder, mode_t mode);

    int descriptor() const { return file_.get(); }
    [[nodiscard]] std::error_code closeFile() { return file_.close(); }

    // Gives the file `name` in its folder, in place of a file that has that name.
    [[nodiscard]] std::error_code replace(const std::string& name);
    // Gives the file `name` in its folder; EEXIST when a file has that name. Once it has that
    // name this succeeds, though its temporary name may stay behind (removeStaleTemporaryFiles).
    [[nodiscard]] std::error_code takeFreeName(const std::string& name);

private:
    void remove();

    int folder_ = -1;
    std::string name_;  // empty once the file has its final name, or is gone
    FileDescriptor file_;
    FileDescriptor lock_;  // the same open file, holding its lock after closeFile
};

// Whether `name` in the open folder `folder` is still the file open as `file`.
bool isStillNamed(int folder, const char* name, int file);

// Whether `name` is one that a NamedTemporaryFile takes.
bool isTemporaryName(std::string_view name);

// Removes the temporary file `name` from `folder` when no NamedTemporaryFile holds it: its
// creator is gone. Anything else of that name is left alone.
void removeIfStale(int folder, const char* name);

// Removes every stale temporary file from `folder`.
void removeStaleTemporaryFiles(int folder);

}  // namespace sys
