#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Wine prefixes that game launchers name in their configuration files, read from the files'
// text as untrusted input: a file that does not parse names none.

namespace sys {

// A Lutris game configuration (games/*.yml, YAML): the "prefix" of its "game" section, or
// its "wine_prefix".
std::optional<std::string> lutrisGamePrefix(std::string_view yamlText);

// A Heroic game configuration (GamesConfig/*.json): the "winePrefix" of each game in it.
std::vector<std::string> heroicWinePrefixes(std::string_view jsonText);

}  // namespace sys
