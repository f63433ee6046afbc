#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// The environment of Wine in the private 32-bit prefix `prefix`, with the prefix's folder as
// home: no Mono or Gecko to offer, and no menu entries written into the home folder. A UTF-8
// locale: Wine gives X the windows' titles in the locale's encoding, and xdotool finds a
// Cyrillic title only where it could be written.
inline std::map<std::string, std::string> winePrefixEnvironment(
    const std::filesystem::path& prefix) {
    return {{"WINEPREFIX", prefix.string()},
            {"LANG", "C.UTF-8"},
            {"WINEARCH", "win32"},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
            {"HOME", prefix.parent_path().string()},
            {"PATH", std::getenv("PATH")}};
}

}  // namespace e2e
