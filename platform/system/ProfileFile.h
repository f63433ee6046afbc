#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sys {

// The profile (INI) file service, as Windows gives it to a program. A file named without a
// folder lives in the Windows folder; a name with a folder is the host path given. How the
// text is read and edited: ProfileText.h.

// One sequence of reads and writes on a profile file, as one settings object makes it. The
// file is read once, at the first read or write, and the writes reach it together when the
// sequence is flushed, in one atomic replace (a crash leaves the old file or the new one).
// While a sequence lives, no sequence of another process reads or writes the files of its
// folder, so that no two saves lose each other's keys.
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
