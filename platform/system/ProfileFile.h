#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sys {

// The profile (INI) file service, as Windows gives it to a program. A file named without a
// folder lives in the Windows folder; a name with a folder is the host path given. How the
// text is read and edited: ProfileText.h.

// A file larger than this is no settings file: it is not read (its entries count as missing)
// and never rewritten (every write is refused), so that no save reads or writes gigabytes.
constexpr std::uint64_t largestProfileFile = std::uint64_t{64} << 20;

// One sequence of reads and writes on a profile file, as one settings object makes it. The
// file is read once, at the first read, and the writes reach it together when the sequence is
// flushed, in one atomic replace (a crash leaves the old file or the new one). Reading waits
// for nobody: a reader sees the old file or the new one. The first write reads the file again
// under a lock on its folder, held until the flush, so that no two saves lose each other's
// keys; a write that can't have that lock within five seconds is refused.
class ProfileFile {
public:
    explicit ProfileFile(std::string_view fileName);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    // The value of `key` in `section`; `defaultValue` when the file, section or key is
    // missing, or when the file is no ordinary file.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue);

    // Sets `key` in `section` to `value`, keeping every other line byte for byte. Returns
    // false, and changes nothing, when the write is refused: the file can't be written, or
    // the text would change the file's structure.
    [[nodiscard]] bool writeString(std::string_view section, std::string_view key,
                                   std::string_view value);

    // Writes what the writes changed; false when the file could not take it, which leaves
    // it as it was. A sequence flushes once: writes after that are refused.
    [[nodiscard]] bool flush();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One read as a sequence of its own.
std::string readProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

// One write as a sequence of its own, flushed at once; false when refused or not flushed.
[[nodiscard]] bool writeProfileString(std::string_view fileName, std::string_view section,
                                      std::string_view key, std::string_view value);

}  // namespace sys
