#pragma once

#include <string>
#include <string_view>
#include <vector>

// Valve's text key-value format (KeyValues, the ".vdf" files of Steam), such as
//   "libraryfolders" { "0" { "path" "/home/player/.local/share/Steam" } }
// read as untrusted input: a damaged or cut-off file gives what stands before the damage, the
// nesting is bounded, and what is kept grows with the text's size only.

namespace sys {

struct KeyValue {
    std::string key;
    std::string value;               // a key with text
    std::vector<KeyValue> children;  // a key with a { } block
    bool isBlock = false;
};

// The keys of `text` at its top level, in the file's order. Strings are quoted (with the
// escapes \\ \" \n \t) or bare words; "//" starts a comment, and a conditional such as
// [$WIN32] is passed over. Blocks nest 32 deep at most: deeper nesting ends the reading, as
// the end of the text does.
std::vector<KeyValue> parseKeyValues(std::string_view text);

// The library folders that Steam's steamapps/libraryfolders.vdf lists, in its order: the
// "path" of each numbered block of "libraryfolders", or the text of each numbered key in the
// older form of the file. Only absolute paths count.
std::vector<std::string> steamLibraryFolders(std::string_view vdfText);

}  // namespace sys
