// libFuzzer target for the settings file's text: after a write, the file read again gives that
// key the value written (as a read gives any value: without the blanks around it and one pair
// of quotes, up to a NUL, at most 2,047 bytes), and every other key the value it had. A write
// that is refused changes nothing.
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
