#include "platform/system/ProfileText.h"

#include <algorithm>
#include <cstdint>

#include "platform/system/CaseFold.h"
#include "platform/system/Text.h"

namespace sys {

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view utf16ByteOrderMark = "\xFF\xFE";
constexpr std::string_view crLf = "\r\n";

// One line of a file, as offsets into its content: the text, then the line end up to `end`.
struct Line {
    std::size_t begin = 0;
    std::size_t textEnd = 0;
    std::size_t end = 0;

    bool hasLineEnd() const { return end > textEnd; }
};

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// The line that starts at `begin`, which must lie inside `content`.
Line lineAt(std::string_view content, std::size_t begin) {
    std::size_t textEnd = begin;
    while (textEnd < content.size() && !isLineBreak(content[textEnd])) ++textEnd;
    std::size_t end = textEnd;
    if (end < content.size()) end += content.compare(end, crLf.size(), crLf) == 0 ? 2 : 1;
    return {begin, textEnd, end};
}

// The file's last line, found from its end; none in an empty file.
std::optional<Line> lastLine(std::string_view content) {
    if (content.empty()) return std::nullopt;
    std::size_t textEnd = content.size();
    if (content.ends_with(crLf)) {
        textEnd -= 2;
    } else if (isLineBreak(content.back())) {
        textEnd -= 1;
    }
    const std::size_t before = content.substr(0, textEnd).find_last_of("\r\n");
    return Line{before == std::string_view::npos ? 0 : before + 1, textEnd, content.size()};
}

std::string_view textOf(std::string_view content, const Line& line) {
    return content.substr(line.begin, line.textEnd - line.begin);
}

// "[name]" gives the name; whatever follows the "]" is ignored.
std::optional<std::string_view> sectionName(std::string_view text) {
    text = trimmed(text);
    const std::size_t close = text.find(']');
    if (!text.starts_with('[') || close == std::string_view::npos) return std::nullopt;
    return trimmed(text.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// "key=value"; a line that starts with ";" is a comment.
std::optional<Entry> entryOf(std::string_view text) {
    text = trimmed(text);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || text.starts_with(';') || sectionName(text))
        return std::nullopt;
    return Entry{trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

// Where a key is, or where it would go, in a file: the first section of that name and the
// first entry of that key in it. The lines after that section are not looked at.
struct Place {
    std::optional<Line> section;
    std::optional<Line> entry;
    Line lastEntry;  // the section's last entry, or its header when it has none
};

Place find(std::string_view content, std::string_view section, std::string_view key) {
    section = trimmed(section);
    key = trimmed(key);
    Place place;
    for (std::size_t begin = 0; begin < content.size();) {
        const Line line = lineAt(content, begin);
        const std::string_view text = textOf(content, line);
        if (const auto name = sectionName(text)) {
            if (place.section) break;
            if (equalsIgnoringCase(*name, section)) place.section = place.lastEntry = line;
        } else if (const auto entry = entryOf(text); place.section && entry) {
            place.lastEntry = line;
            if (!place.entry && equalsIgnoringCase(entry->key, key)) place.entry = line;
        }
        begin = line.end;
    }
    return place;
}

std::string_view unquoted(std::string_view value) {
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// New lines end as the file's first ended line does, and in CR LF in a new file.
std::string_view lineEndOf(std::string_view content) {
    const std::size_t lineBreak = content.find_first_of("\r\n");
    if (lineBreak == std::string_view::npos) return crLf;
    return content.substr(lineBreak, lineAt(content, lineBreak).end - lineBreak);
}

// Moves a cut back to the start of the UTF-8 character it would split. Bytes that do not
// form a UTF-8 character (text in another code page) are cut where they are.
std::size_t characterBoundary(std::string_view value, std::size_t cut) {
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        const std::size_t lead = cut - back;
        if (isUtf8Continuation(value[lead])) continue;
        return lead + utf8CharacterLength(value, lead) > cut ? lead : cut;
    }
    return cut;
}

std::string entryLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

// A byte of 8-bit text (a folder name in code page 1251) goes into UTF-16 as a lone low
// surrogate U+DC80 to U+DCFF, and comes back as that byte, so that any name the program writes
// reads back byte for byte, as Python's "surrogateescape" does.
constexpr std::uint32_t escapedByteBase = 0xDC00;
constexpr bool isEscapedByte(std::uint32_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

std::string utf8FromUtf16(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = unitAt(i);
        const bool pairs = unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size() &&
                           unitAt(i + 2) >= 0xDC00 && unitAt(i + 2) < 0xE000;
        if (pairs) {
            appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
            i += 2;
        } else if (isEscapedByte(unit)) {
            text += static_cast<char>(unit - escapedByteBase);
        } else {
            appendUtf8(text, unit);
        }
    }
    return text;
}

void appendUtf16Unit(std::string& bytes, std::uint32_t unit) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
}

// The code point of the UTF-8 character at `at`, of `length` bytes; none where its bytes are
// to go into UTF-16 one by one.
std::optional<std::uint32_t> codePointAt(std::string_view text, std::size_t at,
                                         std::size_t length) {
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    if (length == 1)
        return byteAt(0) < 0x80 ? std::optional<std::uint32_t>(byteAt(0)) : std::nullopt;
    std::uint32_t codePoint = byteAt(0) & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) codePoint = codePoint << 6 | (byteAt(k) & 0x3F);
    // An overlong form or one beyond U+10FFFF would come back as other bytes.
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || isEscapedByte(codePoint))
        return std::nullopt;
    return codePoint;
}

std::string utf16FromUtf8(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = utf8CharacterLength(text, i);
        const std::optional<std::uint32_t> codePoint = codePointAt(text, i, length);
        if (!codePoint) {
            appendUtf16Unit(bytes, escapedByteBase + static_cast<unsigned char>(text[i]));
            length = 1;
        } else if (*codePoint >= 0x10000) {
            appendUtf16Unit(bytes, 0xD800 + ((*codePoint - 0x10000) >> 10));
            appendUtf16Unit(bytes, 0xDC00 + ((*codePoint - 0x10000) & 0x3FF));
        } else {
            appendUtf16Unit(bytes, *codePoint);
        }
        i += length;
    }
    return bytes;
}

// The size in bytes of the first line of UTF-16LE `units`, its line end included: CR LF, CR
// or LF, as lineAt ends a line.
std::size_t utf16LineSize(std::string_view units) {
    const auto isUnit = [&](std::size_t at, char c) {
        return at + 1 < units.size() && units[at] == c && units[at + 1] == '\0';
    };
    std::size_t end = 0;
    while (end + 1 < units.size() && !isUnit(end, '\r') && !isUnit(end, '\n')) end += 2;
    if (isUnit(end, '\r') && isUnit(end + 2, '\n')) return end + 4;
    return isUnit(end, '\r') || isUnit(end, '\n') ? end + 2 : units.size();
}

}  // namespace

std::string_view cutToBuffer(std::string_view value) {
    constexpr std::size_t limit = valueBufferSize - 1;
    return value.size() <= limit ? value : value.substr(0, characterBoundary(value, limit));
}

bool keepsStructure(std::string_view section, std::string_view key, std::string_view value) {
    section = trimmed(upToNul(section));
    key = trimmed(upToNul(key));
    const auto hasLineBreak = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(upToNul(value))) return false;
    const std::string header = "[" + std::string(section) + "]";
    const std::string line = entryLine(key, upToNul(value));
    const auto name = sectionName(header);
    const auto entry = entryOf(line);
    return name && *name == section && entry && entry->key == key;
}

ProfileText::ProfileText(std::string fileBytes) {
    if (fileBytes.starts_with(utf16ByteOrderMark)) {
        utf16_ = true;
        std::string_view units = std::string_view(fileBytes).substr(2);
        // A last odd byte is no UTF-16 unit; it stays where it is.
        if (units.size() % 2 != 0) {
            oddByte_ = units.back();
            units.remove_suffix(1);
        }
        // Line by line, as the units of a line end (CR, LF) decode to those bytes alone.
        while (!units.empty()) {
            const std::size_t size = utf16LineSize(units);
            const std::string line = utf8FromUtf16(units.substr(0, size));
            keptLines_.push_back({text_.size(), line.size(), std::string(units.substr(0, size))});
            text_ += line;
            units.remove_prefix(size);
        }
        return;
    }
    if (fileBytes.starts_with(utf8ByteOrderMark)) {
        byteOrderMark_ = utf8ByteOrderMark;
        fileBytes.erase(0, utf8ByteOrderMark.size());
    }
    text_ = std::move(fileBytes);
}

std::optional<std::string> ProfileText::value(std::string_view section,
                                              std::string_view key) const {
    const Place place = find(text_, upToNul(section), upToNul(key));
    if (!place.entry) return std::nullopt;
    const std::string_view stored = entryOf(textOf(text_, *place.entry))->value;
    return std::string(cutToBuffer(upToNul(unquoted(stored))));
}

void ProfileText::edit(std::size_t at, std::size_t size, std::string_view with) {
    text_.replace(at, size, with);
    const auto touched = [&](const KeptLine& line) {
        return line.begin < at + size && at < line.begin + line.size;
    };
    std::erase_if(keptLines_, touched);
    for (KeptLine& line : keptLines_) {
        if (line.begin >= at) line.begin = line.begin + with.size() - size;
    }
}

bool ProfileText::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trimmed(upToNul(section));
    key = trimmed(upToNul(key));
    value = upToNul(value);
    if (!keepsStructure(section, key, value)) return false;
    const Place place = find(text_, section, key);
    const std::string lineEnd(lineEndOf(text_));
    if (place.entry) {
        const Line& line = *place.entry;
        const std::string_view storedKey = entryOf(textOf(text_, line))->key;
        const std::string newLine = entryLine(storedKey, value);
        if (textOf(text_, line) == newLine) return true;
        edit(line.begin, line.textEnd - line.begin, newLine);
    } else if (place.section) {
        const Line& last = place.lastEntry;
        std::string added = last.hasLineEnd() ? "" : lineEnd;
        added += entryLine(key, value) + lineEnd;
        edit(last.end, 0, added);
    } else {
        const std::optional<Line> last = lastLine(text_);
        std::string added;
        if (last && !last->hasLineEnd()) added += lineEnd;
        if (last && !trimmed(textOf(text_, *last)).empty()) added += lineEnd;
        added += "[" + std::string(section) + "]" + lineEnd;
        added += entryLine(key, value) + lineEnd;
        edit(text_.size(), 0, added);
    }
    changed_ = true;
    return true;
}

std::string ProfileText::fileBytes() const {
    if (!utf16_) return byteOrderMark_ + text_;
    std::string bytes(utf16ByteOrderMark);
    std::size_t done = 0;
    for (const KeptLine& line : keptLines_) {
        bytes += utf16FromUtf8(std::string_view(text_).substr(done, line.begin - done));
        bytes += line.units;
        done = line.begin + line.size;
    }
    return bytes + utf16FromUtf8(std::string_view(text_).substr(done)) + oddByte_;
}

}  // namespace sys
