#include "platform/system/posix/WinePrefix.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/system/FileContent.h"
#include "platform/system/RegistryHive.h"
#include "platform/system/Text.h"
#include "platform/system/posix/HostFolders.h"

namespace fs = std::filesystem;

namespace sys {

namespace {

constexpr std::string_view gameKey = "Software\\Blizzard Entertainment\\Warcraft III";

bool isPrefix(const std::string& folder) { return isFolder(folder + "/dosdevices"); }

RegistryHive readGameKey(const std::string& prefix) {
    return RegistryHive::loadKey(prefix + "/user.reg", gameKey);
}

// The paths of a folder's entries (of its subfolders only, when asked), sorted by name.
std::vector<std::string> sortedEntries(const std::string& folder, bool foldersOnly) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!foldersOnly || it->is_directory(ignored))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (auto& name : names) name = folder + "/" + name;
    return names;
}

// A YAML scalar as Lutris writes a path: plain (up to a " #" comment), 'single' or "double"
// quoted.
std::string yamlScalar(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('\'')) {
        std::string value;
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] != '\'')
                value += text[i];
            else if (i + 1 < text.size() && text[i + 1] == '\'')
                value += text[++i];
            else
                break;
        }
        return value;
    }
    if (text.starts_with('"')) return std::string(text.substr(1, text.find('"', 1) - 1));
    return std::string(trimmed(text.substr(0, text.find(" #"))));
}

std::string expandHome(const std::string& path, const std::string& home) {
    if (path == "~" || path.starts_with("~/")) return home + path.substr(1);
    return path;
}

// The prefix of a Lutris game configuration: "prefix:" or "wine_prefix:" directly under the
// top-level "game:" section. A line-based reading of the few lines that matter.
std::optional<std::string> lutrisGamePrefix(const std::string& configFile,
                                            const std::string& home) {
    std::istringstream file(readOrdinaryFile(configFile).value_or(std::string()));
    bool inGame = false;
    std::size_t childIndent = 0;
    for (std::string line; std::getline(file, line);) {
        const std::string_view content = trimmed(line);
        if (content.empty() || content.starts_with('#')) continue;
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == 0) {
            inGame = trimmed(content.substr(0, content.find(" #"))) == "game:";
            childIndent = 0;
            continue;
        }
        if (!inGame) continue;
        if (childIndent == 0) childIndent = indent;
        const auto colon = content.find(':');
        if (indent != childIndent || colon == std::string_view::npos) continue;
        const std::string_view key = content.substr(0, colon);
        if (key != "prefix" && key != "wine_prefix") continue;
        const std::string prefix = yamlScalar(content.substr(colon + 1));
        if (!prefix.empty()) return expandHome(prefix, home);
    }
    return std::nullopt;
}

// Every place a prefix may be, in the order documented in the header.
std::vector<std::string> candidatePrefixes(const HostEnvironment& environment) {
    const std::string& home = environment.home;
    std::vector<std::string> candidates{home + "/.wine"};
    const auto addFolders = [&](const std::string& folder, const std::string& suffix = {}) {
        for (const auto& entry : sortedEntries(folder, true)) candidates.push_back(entry + suffix);
    };

    const std::string configHome = environment.xdgConfigHome.value_or(home + "/.config");
    for (const auto& games : {configHome + "/lutris/games", home + "/.local/share/lutris/games"}) {
        for (const auto& config : sortedEntries(games, false)) {
            if (!config.ends_with(".yml")) continue;
            if (auto prefix = lutrisGamePrefix(config, home)) candidates.push_back(*prefix);
        }
    }
    addFolders(home + "/Games");
    addFolders(home + "/.local/share/bottles/bottles");
    addFolders(home + "/.var/app/com.usebottles.bottles/data/bottles/bottles");
    addFolders(home + "/.PlayOnLinux/wineprefix");
    addFolders(home + "/.steam/steam/steamapps/compatdata", "/pfx");
    addFolders(home + "/.local/share/Steam/steamapps/compatdata", "/pfx");
    return candidates;
}

// The same folder is often reachable twice (~/.steam/steam links to ~/.local/share/Steam).
bool seenBefore(const std::string& folder, std::set<std::string>& seen) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    return !seen.insert(error ? folder : canonical.string()).second;
}

// The first of `prefixes` whose hive holds the game's key. The hives are scanned a few at a
// time on threads of their own, each of which only reads its file, since a launcher's
// prefixes often hold hives of many megabytes each.
std::optional<WinePrefix> firstHoldingGameKey(const std::vector<std::string>& prefixes) {
    constexpr std::size_t scannedAtOnce = 8;
    for (std::size_t first = 0; first < prefixes.size(); first += scannedAtOnce) {
        const std::size_t end = std::min(first + scannedAtOnce, prefixes.size());
        std::vector<std::future<RegistryHive>> keys;
        for (std::size_t i = first; i < end; ++i)
            keys.push_back(std::async(std::launch::async, readGameKey, prefixes[i]));
        for (std::size_t i = first; i < end; ++i) {
            RegistryHive key = keys[i - first].get();
            if (key.hasKey(gameKey)) return WinePrefix{prefixes[i], std::move(key)};
        }
    }
    return std::nullopt;
}

}  // namespace

WinePrefix findWinePrefix(const HostEnvironment& environment) {
    if (environment.winePrefix) {
        return {isPrefix(*environment.winePrefix) ? *environment.winePrefix : std::string(), {}};
    }
    std::set<std::string> seen;
    std::vector<std::string> prefixes;
    for (const auto& candidate : candidatePrefixes(environment)) {
        if (isPrefix(candidate) && !seenBefore(candidate, seen)) prefixes.push_back(candidate);
    }
    if (auto holding = firstHoldingGameKey(prefixes)) return std::move(*holding);
    const std::string defaultPrefix = environment.home + "/.wine";
    return {isPrefix(defaultPrefix) ? defaultPrefix : std::string(), {}};
}

}  // namespace sys
