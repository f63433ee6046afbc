#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The text of a profile (INI) file, as the profile file service reads and edits it. Sections
// and keys are found without regard to case and to the blanks around them, the first of two
// equal ones winning; lines may end in CR LF, LF or CR. A file that starts with the UTF-16LE
// byte-order mark is UTF-16LE and stays so; any other is kept as bytes. Either way a line that
// no write changes keeps its bytes exactly.
class ProfileText {
public:
    explicit ProfileText(std::string fileBytes = {});

    // The value of `key` in `section`, with the blanks around it and one pair of matching
    // quotes dropped, cut at a NUL and to at most 2,047 bytes without splitting a UTF-8
    // character; empty when the file has no such key.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Names and value are taken up to a NUL, as C strings.
    // Sets `key` in `section` to `value`, adding the section or key when missing and keeping
    // every other line as it is. Section and key are written without the blanks around them.
    // Returns false, and changes nothing, when the write would change the file's structure: a
    // line break anywhere, a "]" in the section, a key that would not read back as itself.
    [[nodiscard]] bool set(std::string_view section, std::string_view key, std::string_view value);

    // Whether a set() has changed the text.
    bool changed() const { return changed_; }

    // The file's bytes, in its own encoding.
    std::string fileBytes() const;

private:
    // A line of a UTF-16 file that no write has changed: where it lies in text_, line end
    // included, and its own code units. Decoding does not tell every sequence of units from
    // another (a lone surrogate from the character its bytes would make), so these units, not
    // the decoded text, are what it is written back as.
    struct KeptLine {
        std::size_t begin = 0;
        std::size_t size = 0;
        std::string units;
    };

    // Replaces `size` bytes of text_ at `at` with `with`; the lines it touches are kept no more.
    void edit(std::size_t at, std::size_t size, std::string_view with);

    std::string text_;           // UTF-8 (or the file's own 8-bit bytes), without a byte-order mark
    std::string byteOrderMark_;  // a UTF-8 one, kept as it was
    bool utf16_ = false;
    std::string oddByte_;  // a UTF-16 file's last byte, when it has an odd number
    std::vector<KeptLine> keptLines_;  // in a UTF-16 file, in their order
    bool changed_ = false;
};

// The program reads every value through a buffer of this size, its last byte the final zero.
constexpr std::size_t valueBufferSize = 2048;

// `value` cut to what that buffer holds, without splitting a UTF-8 character.
std::string_view cutToBuffer(std::string_view value);

// Whether a write of `value` to `key` in `section` keeps the file's structure: its lines read
// back as that section and that entry. Names are taken without the blanks around them.
bool keepsStructure(std::string_view section, std::string_view key, std::string_view value);

}  // namespace sys
