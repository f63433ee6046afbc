#include "platform/system/ProfileFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/system/CaseFold.h"
#include "platform/system/Text.h"

namespace sys {

namespace {

// The program reads every value through a buffer of this size, its last byte the final zero.
constexpr std::size_t valueBufferSize = 2048;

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

std::string_view cutToBuffer(std::string_view value) {
    constexpr std::size_t limit = valueBufferSize - 1;
    return value.size() <= limit ? value : value.substr(0, characterBoundary(value, limit));
}

std::string entryLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

// A write must not change the file's structure: its lines must read back as the section
// and the entry they are meant to be.
bool keepsStructure(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasLineBreak = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    const std::string header = "[" + std::string(section) + "]";
    const std::string line = entryLine(key, value);
    const auto name = sectionName(header);
    const auto entry = entryOf(line);
    return name && *name == trimmed(section) && entry && entry->key == trimmed(key);
}

// The file's own reading and rewriting, for the POSIX half: on Windows the system's profile
// service does both.
#ifndef _WIN32

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view crLf = "\r\n";

// One line of a file, as offsets into its content: the text, then the line end up to `end`.
struct Line {
    std::size_t begin = 0;
    std::size_t textEnd = 0;
    std::size_t end = 0;

    bool hasLineEnd() const { return end > textEnd; }
};

std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t begin = content.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    while (begin < content.size()) {
        const std::size_t textEnd = std::min(content.find_first_of("\r\n", begin), content.size());
        std::size_t end = textEnd;
        if (end < content.size()) end += content.compare(end, crLf.size(), crLf) == 0 ? 2 : 1;
        lines.push_back({begin, textEnd, end});
        begin = end;
    }
    return lines;
}

std::string_view textOf(std::string_view content, const Line& line) {
    return content.substr(line.begin, line.textEnd - line.begin);
}

// Where a key is, or where it would go, in a file: the first section of that name and the
// first entry of that key in it.
struct Place {
    std::optional<std::size_t> section;
    std::optional<std::size_t> entry;
    std::size_t lastEntry = 0;  // the section's last entry, or its header when it has none
};

Place find(std::string_view content, const std::vector<Line>& lines, std::string_view section,
           std::string_view key) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = textOf(content, lines[i]);
        if (const auto name = sectionName(text)) {
            if (place.section) break;
            if (equalsIgnoringCase(*name, section)) place.section = place.lastEntry = i;
        } else if (const auto entry = entryOf(text); place.section && entry) {
            place.lastEntry = i;
            if (!place.entry && equalsIgnoringCase(entry->key, key)) place.entry = i;
        }
    }
    return place;
}

std::string_view unquoted(std::string_view value) {
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
}

// New lines end as the file's first line does, and in CR LF in a new file.
std::string_view lineEndOf(std::string_view content, const std::vector<Line>& lines) {
    const auto ended = std::ranges::find_if(lines, &Line::hasLineEnd);
    return ended == lines.end() ? crLf
                                : content.substr(ended->textEnd, ended->end - ended->textEnd);
}

// The value stored for `key` in `section` of a file's content, as a program reads it.
std::optional<std::string_view> valueIn(std::string_view content, std::string_view section,
                                        std::string_view key) {
    const auto lines = splitLines(content);
    const Place place = find(content, lines, section, key);
    if (!place.entry) return std::nullopt;
    return cutToBuffer(unquoted(entryOf(textOf(content, lines[*place.entry]))->value));
}

// A file's content with `key` in `section` set to `value`, every other line kept.
std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    const auto lines = splitLines(content);
    const Place place = find(content, lines, section, key);
    const std::string_view lineEnd = lineEndOf(content, lines);
    std::string result(content);
    if (place.entry) {
        const Line& line = lines[*place.entry];
        const std::string_view storedKey = entryOf(textOf(content, line))->key;
        result.replace(line.begin, line.textEnd - line.begin, entryLine(storedKey, value));
    } else if (place.section) {
        const Line& last = lines[place.lastEntry];
        std::string added = last.hasLineEnd() ? "" : std::string(lineEnd);
        added += entryLine(key, value) + std::string(lineEnd);
        result.insert(last.end, added);
    } else {
        if (!lines.empty() && !lines.back().hasLineEnd()) result += lineEnd;
        if (!lines.empty() && !trimmed(textOf(content, lines.back())).empty()) result += lineEnd;
        result += "[" + std::string(section) + "]" + std::string(lineEnd);
        result += entryLine(key, value) + std::string(lineEnd);
    }
    return result;
}

#endif

}  // namespace

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/ProfileFile.inc"
#else
#include "platform/system/posix/ProfileFile.inc"
#endif
