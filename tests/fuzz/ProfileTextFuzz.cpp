// libFuzzer target for the settings file's text: after a write, the file read again gives that
// key the value written (as a read gives any value: without the blanks around it and one pair
// of quotes, up to a NUL, at most 2,047 bytes), and every other key the value it had; every line
// but the one written keeps its bytes (in a UTF-16 file, its code units), and the last line
// only gains a line end where lines are added after it. A write that is refused changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/CaseFold.h"
#include "platform/system/ProfileText.h"
#include "platform/system/Text.h"

namespace {

using sys::ProfileText;
using sys::trimmed;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The value a read gives for `written`, when it fits the read's buffer.
std::string_view asRead(std::string_view written) {
    std::string_view value = trimmed(sys::upToNul(written));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// The section and key names in a file's lines, as a person would see them; the reader's own
// rules (comments, the first of two equal keys) decide what each of them reads as.
std::vector<std::string> namesIn(std::string_view text, bool sections) {
    std::vector<std::string> names;
    while (!text.empty() && names.size() < 16) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        const std::size_t close = line.find(']');
        const std::size_t equals = line.find('=');
        if (sections && line.starts_with('[') && close != std::string_view::npos)
            names.emplace_back(line.substr(1, close - 1));
        if (!sections && equals != std::string_view::npos)
            names.emplace_back(line.substr(0, equals));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return names;
}

// UTF-16 holds any bytes but the UTF-8 forms of surrogates, which may pair up there.
bool utf16Holds(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xED &&
            static_cast<unsigned char>(text[i + 1]) >= 0xA0)
            return false;
    }
    return true;
}

// A file's lines in its own encoding, line ends (CR LF, CR or LF) included: bytes, or the code
// units of a file that starts with the UTF-16LE byte-order mark, whose odd last byte, if any,
// comes last on its own.
std::vector<std::string_view> linesOf(std::string_view bytes) {
    const std::size_t width = bytes.starts_with("\xFF\xFE") ? 2 : 1;
    const auto isUnit = [&](std::size_t at, char c) {
        return at + width <= bytes.size() && bytes[at] == c && (width == 1 || bytes[at + 1] == 0);
    };
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t at = 0; at + width <= bytes.size();) {
        const bool crLf = isUnit(at, '\r') && isUnit(at + width, '\n');
        at += crLf ? 2 * width : width;
        if (crLf || isUnit(at - width, '\r') || isUnit(at - width, '\n')) {
            lines.push_back(bytes.substr(begin, at - begin));
            begin = at;
        }
    }
    const std::size_t unitsEnd = bytes.size() - (bytes.size() - begin) % width;
    if (begin < unitsEnd) lines.push_back(bytes.substr(begin, unitsEnd - begin));
    if (unitsEnd < bytes.size()) lines.push_back(bytes.substr(unitsEnd));
    return lines;
}

// The lines of the old file that are not in the new one byte for byte: at most the one written
// in place, or, where lines were added, the old last line, which gains a line end (or a CR
// that ends it becomes a CR LF).
void checkUntouchedLines(std::string_view oldBytes, std::string_view newBytes) {
    const std::vector<std::string_view> old = linesOf(oldBytes);
    const std::vector<std::string_view> now = linesOf(newBytes);
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same]) ++same;
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < old.size() - same && sameAtEnd < now.size() - same &&
           old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const std::size_t changed = old.size() - same - sameAtEnd;
    check(changed <= 1);
    if (changed == 0 || now.size() == old.size()) return;
    const bool oddByte = oldBytes.starts_with("\xFF\xFE") && oldBytes.size() % 2 != 0;
    check(same + 1 + (oddByte ? 1 : 0) == old.size() && now[same].starts_with(old[same]));
}

bool sameName(std::string_view a, std::string_view b) {
    return sys::equalsIgnoringCase(trimmed(sys::upToNul(a)), trimmed(sys::upToNul(b)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(32);
    const std::string key = input.ConsumeRandomLengthString(32);
    const std::string value = input.ConsumeRandomLengthString(3000);
    const std::string fileBytes = input.ConsumeRemainingBytesAsString();

    const ProfileText before(fileBytes);
    ProfileText edited = before;
    if (!edited.set(section, key, value)) {
        check(edited.fileBytes() == before.fileBytes());
        return 0;
    }
    checkUntouchedLines(fileBytes, edited.fileBytes());
    const ProfileText after(edited.fileBytes());
    if (fileBytes.starts_with("\xFF\xFE") &&
        !(utf16Holds(section) && utf16Holds(key) && utf16Holds(value)))
        return 0;

    const std::string_view expected = asRead(value);
    const std::optional<std::string> readBack = after.value(section, key);
    check(readBack.has_value());
    if (expected.size() <= 2047) {
        check(*readBack == expected);
    } else {
        check(readBack->size() > 2043 && readBack->size() <= 2047 &&
              expected.starts_with(*readBack));
    }

    std::vector<std::string> sections = namesIn(before.fileBytes(), true);
    sections.push_back(section);
    const std::vector<std::string> keys = namesIn(before.fileBytes(), false);
    for (const std::string& otherSection : sections) {
        for (const std::string& otherKey : keys) {
            if (sameName(otherSection, section) && sameName(otherKey, key)) continue;
            check(after.value(otherSection, otherKey) == before.value(otherSection, otherKey));
        }
    }
    return 0;
}
