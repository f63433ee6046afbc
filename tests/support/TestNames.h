#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

// A parameterised case's name made from a text that tells it apart: the case's index, then the
// text's ASCII letters and digits, every run of other bytes as one "_" ("3_C_Games_replay").
// The index keeps names unique; the text makes them readable.
inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index) + "_";
    for (const char c : text) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain) {
            name += c;
        } else if (!name.ends_with('_')) {
            name += '_';
        }
    }
    if (name.ends_with('_')) name.pop_back();
    return name;
}

}  // namespace testing_support
