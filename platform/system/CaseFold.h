#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system/DriveLetters.h"
#include "platform/system/Text.h"

namespace sys {

namespace case_fold_detail {

// Simple lower-case mapping of a code point of two UTF-8 bytes (U+0080 to U+07FF); every
// result stays in that range.
constexpr char32_t lowerTwoByte(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c == 0x4C0) return 0x4CF;
    // Blocks in which an upper-case letter and its lower-case form alternate.
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x100, 0x12F},
                                      {0x132, 0x137},
                                      {0x139, 0x148},
                                      {0x14A, 0x177},
                                      {0x179, 0x17E},
                                      {0x460, 0x481},
                                      {0x48A, 0x4BF},
                                      {0x4C1, 0x4CE},
                                      {0x4D0, 0x52F}}) {
        if (c >= first && c <= last) return (c - first) % 2 == 0 ? c + 1 : c;
    }
    return c;
}

}  // namespace case_fold_detail

// File names compare as Windows compares them: without regard to case. The letters of the
// Latin, Greek and Cyrillic alphabets fold to lower case; every other byte, including those of
// a name that is not valid UTF-8, stands for itself. Folding never changes a name's length.
// This form folds into `folded`, whose room serves one name after another.
inline void foldCaseInto(std::string_view name, std::string& folded) {
    using namespace case_fold_detail;
    folded.assign(name);
    char* const text = folded.data();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            text[i] = toLowerAscii(text[i]);
        } else if (utf8CharacterLength(name, i) == 2) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const auto trail = static_cast<unsigned char>(text[i + 1]);
            const char32_t lower = lowerTwoByte(char32_t(lead & 0x1F) << 6 | (trail & 0x3F));
            text[i] = static_cast<char>(0xC0 | lower >> 6);
            text[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
            ++i;
        }
    }
}

inline std::string foldCase(std::string_view name) {
    std::string folded;
    foldCaseInto(name, folded);
    return folded;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

}  // namespace sys
