#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-string helpers shared by the services that read text.

namespace sys {

// `text` without the spaces, tabs and carriage returns around it.
constexpr std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// `text` up to its first NUL, as a C string sees it.
constexpr std::string_view upToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

constexpr bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that `lead` starts: 2 to 4, or 1 for an ASCII byte and for
// a byte that starts none (a continuation byte, 0xC0 and 0xC1, 0xF5 and above).
constexpr std::size_t utf8SequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 1;
}

// The bytes of the character at `at`: a whole UTF-8 sequence, or one byte of anything else.
constexpr std::size_t utf8CharacterLength(std::string_view text, std::size_t at) {
    const std::size_t length = utf8SequenceLength(text[at]);
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isUtf8Continuation(text[at + i])) return 1;
    }
    return length;
}

// Appends a code point in UTF-8. A lone surrogate is encoded like any other code point (as
// WTF-8 does), so that text from UTF-16 goes back to the same UTF-16.
inline void appendUtf8(std::string& text, char32_t codePoint) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80) {
        text += byte(codePoint);
    } else if (codePoint < 0x800) {
        text += byte(0xC0 | codePoint >> 6);
        text += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += byte(0xE0 | codePoint >> 12);
        text += byte(0x80 | (codePoint >> 6 & 0x3F));
        text += byte(0x80 | (codePoint & 0x3F));
    } else {
        text += byte(0xF0 | codePoint >> 18);
        text += byte(0x80 | (codePoint >> 12 & 0x3F));
        text += byte(0x80 | (codePoint >> 6 & 0x3F));
        text += byte(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace sys
