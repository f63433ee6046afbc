#include "platform/system/RegistryHive.h"

#include <algorithm>
#include <fstream>

#include "platform/system/CaseFold.h"
#include "platform/system/Text.h"

namespace sys {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void skipSpaces(std::string_view& text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
}

bool skipPrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// A run of hex digits, at most `maxDigits` significant ones; leading zeros are free.
std::optional<std::uint32_t> takeHexNumber(std::string_view& text, int maxDigits) {
    std::uint32_t number = 0;
    int significant = 0;
    std::size_t length = 0;
    for (; length < text.size() && hexDigitValue(text[length]) >= 0; ++length) {
        if (number != 0 || text[length] != '0') ++significant;
        number = number << 4 | static_cast<std::uint32_t>(hexDigitValue(text[length]));
    }
    if (length == 0 || significant > maxDigits) return std::nullopt;
    text.remove_prefix(length);
    return number;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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

// The file's lines without their line ends. A NUL ends a line's text, as it does for Wine.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        const std::size_t end = std::min(rest_.find('\n'), rest_.size());
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        line = line.substr(0, line.find('\0'));
        if (line.ends_with('\r')) line.remove_suffix(1);
        return line;
    }

private:
    std::string_view rest_;
};

// Bytes written as "01,02,..", continued over lines that end in "\". Nothing when the data
// is damaged or the file ends inside it.
std::optional<std::string> takeHexBytes(std::string_view text, LineReader& lines) {
    std::string bytes;
    for (;;) {
        while (!text.empty() && hexDigitValue(text.front()) >= 0) {
            const auto byte = takeHexNumber(text, 2);
            if (!byte) return std::nullopt;
            bytes += static_cast<char>(*byte);
            skipSpaces(text);
            skipPrefix(text, ",");
            skipSpaces(text);
        }
        if (text.empty()) return bytes;
        if (text.front() != '\\') return std::nullopt;
        const auto nextLine = lines.next();
        if (!nextLine) return std::nullopt;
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

// The data after "=": "text", str(N):"text", dword:hex, hex:bytes or hex(N):bytes.
std::optional<RegistryValue> takeValueData(std::string_view text, LineReader& lines) {
    for (const auto& [tag, type] : stringTags) {
        if (!skipPrefix(text, tag)) continue;
        auto data = takeEscapedText(text, '"');
        if (!data) return std::nullopt;
        return RegistryValue{type, std::move(*data)};
    }
    if (skipPrefix(text, "dword:")) {
        return RegistryValue{RegistryType::DWord, dwordBytes(takeHexNumber(text, 8).value_or(0))};
    }
    RegistryType type = RegistryType::Binary;
    if (skipPrefix(text, "hex(")) {
        const auto number = takeHexNumber(text, 8);
        if (!number || !skipPrefix(text, "):")) return std::nullopt;
        type = static_cast<RegistryType>(*number);
    } else if (!skipPrefix(text, "hex:")) {
        return std::nullopt;
    }
    auto data = takeHexBytes(text, lines);
    if (!data) return std::nullopt;
    return RegistryValue{type, isStringType(type) ? textOfUtf16Bytes(*data) : std::move(*data)};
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

}  // namespace

bool isStringType(RegistryType type) {
    return type == RegistryType::String || type == RegistryType::ExpandString ||
           type == RegistryType::MultiString;
}

RegistryHive RegistryHive::parse(std::string_view fileText) {
    RegistryHive hive;
    LineReader lines(fileText);
    const auto header = lines.next();
    if (!header || !isHeader(*header)) return hive;

    Values* key = nullptr;  // values after a key line that did not parse are lost
    while (const auto line = lines.next()) {
        std::string_view text = *line;
        skipSpaces(text);
        if (skipPrefix(text, "[")) {
            const auto path = takeEscapedText(text, ']');
            key = path ? &hive.addKey(*path) : nullptr;
            continue;
        }
        if (key == nullptr || text.empty() || (text.front() != '@' && text.front() != '"'))
            continue;  // comments, "#" options and what is not understood
        std::optional<std::string> name;
        if (skipPrefix(text, "@"))
            name.emplace();
        else if (skipPrefix(text, "\""))
            name = takeEscapedText(text, '"');
        skipSpaces(text);
        if (!name || !skipPrefix(text, "=")) continue;
        skipSpaces(text);
        if (auto value = takeValueData(text, lines)) (*key)[foldCase(*name)] = std::move(*value);
    }
    return hive;
}

RegistryHive RegistryHive::load(const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary | std::ios::ate);
    if (!file) return {};
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return parse(text);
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

RegistryHive::Values& RegistryHive::addKey(std::string_view keyPath) {
    const std::string path = normalisedKeyPath(keyPath);
    // Ancestors from the nearest up, until one is known: its own ancestors are known as well.
    for (std::size_t end = path.rfind('\\'); end != std::string::npos;
         end = path.rfind('\\', end - 1)) {
        if (!keys_.try_emplace(path.substr(0, end)).second) break;
    }
    return keys_[path];
}

}  // namespace sys
