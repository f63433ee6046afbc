#include "platform/system/RegistryHive.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <mutex>

#include "platform/system/CaseFold.h"
#include "platform/system/FileContent.h"
#include "platform/system/Text.h"

namespace sys {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A table rather than comparisons, whose branches hex data, with its digits and letters mixed,
// keeps mispredicting.
constexpr auto hexDigitValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        values['a' + i] = static_cast<signed char>(10 + i);
        values['A' + i] = static_cast<signed char>(10 + i);
    }
    return values;
}();

int hexDigitValue(char c) { return hexDigitValues[static_cast<unsigned char>(c)]; }

inline void skipSpaces(std::string_view& text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
}

inline bool skipPrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes a run of hex digits into `number`, at most `maxDigits` significant ones (leading zeros
// are free). False, taking nothing, when there is none or it is too long. Not an optional:
// GCC hands one back through memory in two parts and reads it as one, which stalls the hex
// data's every byte.
inline bool takeHexNumber(std::string_view& text, int maxDigits, std::uint32_t& number) {
    std::uint32_t value = 0;
    int significant = 0;
    std::size_t length = 0;
    for (int digit = 0; length < text.size() && (digit = hexDigitValue(text[length])) >= 0;
         ++length) {
        if (value != 0 || digit != 0) ++significant;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    if (length == 0 || significant > maxDigits) return false;
    text.remove_prefix(length);
    number = value;
    return true;
}

// UTF-8 text built from UTF-16 code units and characters: a surrogate pair joins into one
// character, a lone surrogate becomes U+FFFD.
class Utf8Builder {
public:
    void addUnit(char16_t unit) {
        const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
        if (pendingHigh_ != 0 && isLow) {
            appendUtf8(text_, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh_ = 0;
            return;
        }
        flushPending();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            pendingHigh_ = unit;
        else
            appendUtf8(text_, isLow ? replacementCharacter : unit);
    }
    void addCharacter(char32_t c) {
        flushPending();
        appendUtf8(text_, c);
    }
    void addAscii(std::string_view run) {
        if (run.empty()) return;
        flushPending();
        text_ += run;
    }
    std::string take() {
        flushPending();
        return std::move(text_);
    }

private:
    void flushPending() {
        if (pendingHigh_ == 0) return;
        appendUtf8(text_, replacementCharacter);
        pendingHigh_ = 0;
    }

    std::string text_;
    char16_t pendingHigh_ = 0;
};

// One character of UTF-8 text as Wine's loader reads it; a byte that starts no valid sequence
// stands for U+FFFD.
char32_t takeUtf8Character(std::string_view& text) {
    const std::size_t length = utf8CharacterLength(text, 0);
    const auto lead = static_cast<unsigned char>(text.front());
    if (length == 1) {
        text.remove_prefix(1);
        return lead < 0x80 ? lead : replacementCharacter;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    // Overlong forms, surrogates and what lies beyond Unicode are no characters.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool isCharacter = c >= smallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    text.remove_prefix(isCharacter ? length : 1);
    return isCharacter ? c : replacementCharacter;
}

// The code unit that an escape ("\n", "\x41a", "\012", "\"") stands for; `text` starts after
// the backslash and is not empty.
char16_t takeEscape(std::string_view& text) {
    const char c = text.front();
    text.remove_prefix(1);
    switch (c) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'e':
            return 0x1B;
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case 'x': {
            if (text.empty() || hexDigitValue(text.front()) < 0) return 'x';
            char16_t unit = 0;
            for (int i = 0; i < 4 && !text.empty() && hexDigitValue(text.front()) >= 0; ++i) {
                unit = static_cast<char16_t>(unit << 4 | hexDigitValue(text.front()));
                text.remove_prefix(1);
            }
            return unit;
        }
        default:
            break;
    }
    if (!isOctalDigit(c)) return static_cast<unsigned char>(c);
    char16_t unit = static_cast<char16_t>(c - '0');
    for (int i = 0; i < 2 && !text.empty() && isOctalDigit(text.front()); ++i) {
        unit = static_cast<char16_t>(unit << 3 | (text.front() - '0'));
        text.remove_prefix(1);
    }
    return unit;
}

// Escaped text up to an unescaped `endChar`, which is consumed; nothing when the line ends
// first.
std::optional<std::string> takeEscapedText(std::string_view& text, char endChar) {
    Utf8Builder builder;
    for (;;) {
        std::size_t plain = 0;  // most text is ASCII without escapes: taken as it stands
        while (plain < text.size() && text[plain] != endChar && text[plain] != '\\' &&
               static_cast<unsigned char>(text[plain]) < 0x80) {
            ++plain;
        }
        builder.addAscii(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) return std::nullopt;
        if (text.front() == endChar) {
            text.remove_prefix(1);
            return builder.take();
        }
        if (text.front() != '\\') {
            builder.addCharacter(takeUtf8Character(text));
            continue;
        }
        text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        builder.addUnit(takeEscape(text));
    }
}

}  // namespace

// The lines of a hive's text, or of a file read in chunks, without their line ends: memory
// goes with the longest line, not with the file. A NUL ends a line's text, as it does for
// Wine. A line stays valid until the next is asked for.
class HiveLineReader {
public:
    explicit HiveLineReader(std::string_view text) : data_(text) {}
    explicit HiveLineReader(std::istream& file) : file_(&file) {}

    std::optional<std::string_view> next() {
        std::size_t end = data_.find('\n', at_);
        while (end == std::string_view::npos && refill()) end = data_.find('\n', searched_);
        if (at_ >= data_.size()) return std::nullopt;
        end = std::min(end, data_.size());
        std::string_view line = data_.substr(at_, end - at_);
        at_ = std::min(end + 1, data_.size());
        searched_ = at_;
        line = line.substr(0, line.find('\0'));
        if (line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }

private:
    static constexpr std::size_t chunkSize = 64 << 10;

    // Keeps the line begun and adds the file's next chunk; false at the file's end.
    bool refill() {
        if (file_ == nullptr || !*file_) return false;
        buffer_.erase(0, at_);
        searched_ = buffer_.size();
        at_ = 0;
        buffer_.resize(searched_ + chunkSize);
        file_->read(buffer_.data() + searched_, static_cast<std::streamsize>(chunkSize));
        const auto got = static_cast<std::size_t>(file_->gcount());
        buffer_.resize(searched_ + got);
        data_ = buffer_;
        return got > 0;
    }

    std::istream* file_ = nullptr;
    std::string buffer_;
    std::string_view data_;
    std::size_t at_ = 0;        // where the next line starts
    std::size_t searched_ = 0;  // how far the next line's end was looked for
};

namespace {

// Bytes written as "01,02,..", continued over lines that end in "\"; kept in `bytes` unless
// that is null. False when the data is damaged or the file ends inside it.
bool takeHexBytes(std::string_view text, HiveLineReader& lines, std::string* bytes) {
    for (;;) {
        // Most of it is "xx," after "xx,": taken three bytes at a time.
        while (text.size() >= 3 && text[2] == ',' && hexDigitValue(text[0]) >= 0 &&
               hexDigitValue(text[1]) >= 0) {
            if (bytes != nullptr)
                *bytes += static_cast<char>(hexDigitValue(text[0]) << 4 | hexDigitValue(text[1]));
            text.remove_prefix(3);
        }
        while (!text.empty() && hexDigitValue(text.front()) >= 0) {
            std::uint32_t byte = 0;
            if (!takeHexNumber(text, 2, byte)) return false;
            if (bytes != nullptr) *bytes += static_cast<char>(byte);
            skipSpaces(text);
            if (text.starts_with(',')) text.remove_prefix(1);
            skipSpaces(text);
        }
        if (text.empty()) return true;
        if (text.front() != '\\') return false;
        const auto nextLine = lines.next();
        if (!nextLine) return false;
        text = *nextLine;
        skipSpaces(text);
    }
}

// A string value stored as hex bytes (UTF-16LE, normally with a final NUL) as text.
std::string textOfUtf16Bytes(std::string_view bytes) {
    std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    if (units > 0 && unitAt(units - 1) == 0) --units;
    Utf8Builder builder;
    for (std::size_t i = 0; i < units; ++i) builder.addUnit(unitAt(i));
    return builder.take();
}

std::string dwordBytes(std::uint32_t number) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(number >> shift & 0xFF);
    return bytes;
}

struct StringTag {
    std::string_view tag;
    RegistryType type;
};

constexpr StringTag stringTags[] = {{"\"", RegistryType::String},
                                    {"str:\"", RegistryType::String},
                                    {"str(2):\"", RegistryType::ExpandString},
                                    {"str(7):\"", RegistryType::MultiString}};

// The type that "hex:" (binary) or "hex(N):" gives the bytes after it; nothing for other data.
std::optional<RegistryType> takeHexTag(std::string_view& text) {
    if (skipPrefix(text, "hex:")) return RegistryType::Binary;
    if (!skipPrefix(text, "hex(")) return std::nullopt;
    std::uint32_t number = 0;
    if (!takeHexNumber(text, 8, number) || !skipPrefix(text, "):")) return std::nullopt;
    return static_cast<RegistryType>(number);
}

// The data after "=": "text", str(N):"text", dword:hex, hex:bytes or hex(N):bytes.
std::optional<RegistryValue> takeValueData(std::string_view text, HiveLineReader& lines) {
    for (const auto& [tag, type] : stringTags) {
        if (!skipPrefix(text, tag)) continue;
        auto data = takeEscapedText(text, '"');
        if (!data) return std::nullopt;
        return RegistryValue{type, std::move(*data)};
    }
    if (skipPrefix(text, "dword:")) {
        std::uint32_t number = 0;
        takeHexNumber(text, 8, number);  // a damaged number reads as 0
        return RegistryValue{RegistryType::DWord, dwordBytes(number)};
    }
    const auto type = takeHexTag(text);
    std::string data;
    if (!type || !takeHexBytes(text, lines, &data)) return std::nullopt;
    return RegistryValue{*type, isStringType(*type) ? textOfUtf16Bytes(data) : std::move(data)};
}

// "Software\\Wine\\" and "software\wine" name the same key.
std::string normalisedKeyPath(std::string_view keyPath) {
    std::string path;
    while (!keyPath.empty()) {
        const std::size_t end = std::min(keyPath.find('\\'), keyPath.size());
        if (end > 0) {
            if (!path.empty()) path += '\\';
            path += keyPath.substr(0, end);
        }
        keyPath.remove_prefix(std::min(end + 1, keyPath.size()));
    }
    return foldCase(path);
}

bool isHeader(std::string_view line) {
    return skipPrefix(line, "WINE REGISTRY Version 2") &&
           (line.empty() || line.front() < '0' || line.front() > '9');
}

// A value line's name, "@" for the default value or "name", and its "=", taken from `text`;
// nothing when the line is no value line (a comment, a "#" option) or does not parse.
std::optional<std::string> takeValueName(std::string_view& text) {
    std::optional<std::string> name;
    if (skipPrefix(text, "@"))
        name.emplace();
    else if (skipPrefix(text, "\""))
        name = takeEscapedText(text, '"');
    skipSpaces(text);
    if (!name || !skipPrefix(text, "=")) return std::nullopt;
    skipSpaces(text);
    return name;
}

// As takeValueName, without decoding the name: an escape is a backslash and the byte after
// it, and no byte of a UTF-8 sequence is a quote mark.
bool skipValueName(std::string_view& text) {
    if (!skipPrefix(text, "@")) {
        if (!skipPrefix(text, "\"")) return false;
        std::size_t at = 0;
        while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
        if (at >= text.size()) return false;
        text.remove_prefix(at + 1);
    }
    skipSpaces(text);
    if (!skipPrefix(text, "=")) return false;
    skipSpaces(text);
    return true;
}

// Passes over a value line that is not wanted: only data that goes on over the next lines
// matters, for those are no key or value lines.
void skipValueLine(std::string_view text, HiveLineReader& lines) {
    if (skipValueName(text) && takeHexTag(text)) takeHexBytes(text, lines, nullptr);
}

// Reads a hive's lines as Wine's loader does. Each key line that parses goes to `onKey(path)`;
// each line after such a key's line goes to `onValueLine(text, lines)`, with the lines after
// it that a value's data goes on over.
template <typename OnKey, typename OnValueLine>
void readHive(HiveLineReader& lines, OnKey onKey, OnValueLine onValueLine) {
    const auto header = lines.next();
    if (!header || !isHeader(*header)) return;
    bool inKey = false;  // values after a key line that did not parse are lost
    while (const auto line = lines.next()) {
        std::string_view text = *line;
        skipSpaces(text);
        if (skipPrefix(text, "[")) {
            const auto path = takeEscapedText(text, ']');
            inKey = path.has_value();
            if (path) onKey(*path);
        } else if (inKey) {
            onValueLine(text, lines);
        }
    }
}

// Whether the key at `path` is the one at `ancestor` or below it; both normalised.
bool isSameOrBelow(std::string_view path, std::string_view ancestor) {
    return path.starts_with(ancestor) &&
           (path.size() == ancestor.size() || path[ancestor.size()] == '\\');
}

}  // namespace

bool isStringType(RegistryType type) {
    return type == RegistryType::String || type == RegistryType::ExpandString ||
           type == RegistryType::MultiString;
}

RegistryHive RegistryHive::parse(std::string_view fileText) {
    HiveLineReader lines(fileText);
    return read(lines, std::nullopt);
}

namespace {

// A hive that is no ordinary file (a FIFO, a link to a device) is not opened, and reads as
// none: it would block the open or never end.
std::ifstream openHive(const std::string& hostPath) {
    std::ifstream file;
    if (isOrdinaryFile(hostPath)) file.open(hostPath, std::ios::binary);
    return file;
}

}  // namespace

RegistryHive RegistryHive::load(const std::string& hostPath) {
    std::ifstream file = openHive(hostPath);
    HiveLineReader lines(file);
    return read(lines, std::nullopt);
}

namespace {

// The key last read from each file: the prefix search reads the game's key from a hive, and
// the activation asks for the same key of the same file a moment later. Kept small, as each
// holds one key; any thread may ask.
struct ReadKey {
    std::string keyPath;  // normalised
    FileStamp stamp;
    RegistryHive hive;
};

std::mutex readKeysMutex;
std::map<std::string, ReadKey> readKeys;

}  // namespace

RegistryHive RegistryHive::loadKey(const std::string& hostPath, std::string_view keyPath) {
    const std::string wanted = normalisedKeyPath(keyPath);
    const std::optional<FileStamp> stamp = stampOf(hostPath);
    {
        const std::lock_guard lock(readKeysMutex);
        const auto found = readKeys.find(hostPath);
        if (stamp && found != readKeys.end() && found->second.keyPath == wanted &&
            found->second.stamp == *stamp)
            return found->second.hive;
    }
    std::ifstream file = openHive(hostPath);
    HiveLineReader lines(file);
    RegistryHive hive = read(lines, wanted);
    // Only a file that did not change while it was read is known by its stamp.
    if (stamp && isSettled(*stamp) && stampOf(hostPath) == stamp) {
        const std::lock_guard lock(readKeysMutex);
        readKeys.insert_or_assign(hostPath, ReadKey{wanted, *stamp, hive});
    }
    return hive;
}

bool RegistryHive::covers(std::string_view keyPath) const {
    if (!scope_) return true;
    const std::string path = normalisedKeyPath(keyPath);
    return path.empty() || isSameOrBelow(path, *scope_);
}

// The whole hive, or only the key at `scope` with the keys below it and the root's values.
RegistryHive RegistryHive::read(HiveLineReader& lines, std::optional<std::string> scope) {
    RegistryHive hive;
    hive.scope_ = std::move(scope);
    Values* key = nullptr;
    // Read to the end: a key may stand more than once in a file, and its values are all of
    // its places', as Wine loads them.
    readHive(
        lines,
        [&](std::string_view path) {
            const std::string normalised = normalisedKeyPath(path);
            const bool inScope = !hive.scope_ || isSameOrBelow(normalised, *hive.scope_);
            key = inScope || normalised.empty() ? &hive.addKey(normalised) : nullptr;
        },
        [&](std::string_view text, HiveLineReader& valueLines) {
            if (key == nullptr) return skipValueLine(text, valueLines);
            const auto name = takeValueName(text);
            if (!name) return;
            if (auto value = takeValueData(text, valueLines))
                (*key)[foldCase(*name)] = std::move(*value);
        });
    return hive;
}

bool RegistryHive::hasKey(std::string_view keyPath) const {
    const std::string path = normalisedKeyPath(keyPath);
    return path.empty() || keys_.contains(path);
}

std::optional<RegistryValue> RegistryHive::value(std::string_view keyPath,
                                                 std::string_view name) const {
    const auto key = keys_.find(normalisedKeyPath(keyPath));
    if (key == keys_.end()) return std::nullopt;
    const auto found = key->second.find(foldCase(name));
    if (found == key->second.end()) return std::nullopt;
    return found->second;
}

RegistryHive::Values& RegistryHive::addKey(const std::string& path) {
    // Ancestors from the nearest up, until one is known: its own ancestors are known as well.
    for (std::size_t end = path.rfind('\\'); end != std::string::npos;
         end = path.rfind('\\', end - 1)) {
        if (!keys_.try_emplace(path.substr(0, end)).second) break;
    }
    return keys_[path];
}

}  // namespace sys
