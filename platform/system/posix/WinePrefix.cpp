#include "platform/system/posix/WinePrefix.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/system/FileContent.h"
#include "platform/system/RegistryHive.h"
#include "platform/system/posix/HostFolders.h"
#include "platform/system/posix/LauncherConfigs.h"
#include "platform/system/posix/ValveKeyValues.h"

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

std::string expandHome(const std::string& path, const std::string& home) {
    if (path == "~" || path.starts_with("~/")) return home + path.substr(1);
    return path;
}

// A launcher's configuration file is a few kilobytes; a bigger one is no configuration.
constexpr std::size_t launcherFileLimit = 1 << 20;

std::string launcherFile(const std::string& path) {
    return readBoundedOrdinaryFile(path, launcherFileLimit).value_or(std::string());
}

// Every place a prefix may be, in the order documented in the header.
std::vector<std::string> candidatePrefixes(const HostEnvironment& environment) {
    const std::string& home = environment.home;
    std::vector<std::string> candidates{home + "/.wine"};
    const auto addFolders = [&](const std::string& folder, const std::string& suffix = {}) {
        for (const auto& entry : sortedEntries(folder, true)) candidates.push_back(entry + suffix);
    };
    const auto addLutrisGames = [&](const std::string& games) {
        for (const auto& config : sortedEntries(games, false)) {
            if (!config.ends_with(".yml")) continue;
            if (auto prefix = lutrisGamePrefix(launcherFile(config)))
                candidates.push_back(expandHome(*prefix, home));
        }
    };
    const auto addSteamLibraries = [&](const std::string& steam) {
        addFolders(steam + "/steamapps/compatdata", "/pfx");
        for (const auto& library :
             steamLibraryFolders(launcherFile(steam + "/steamapps/libraryfolders.vdf")))
            addFolders(library + "/steamapps/compatdata", "/pfx");
    };
    const auto addHeroicGames = [&](const std::string& gamesConfig) {
        for (const auto& config : sortedEntries(gamesConfig, false)) {
            if (!config.ends_with(".json")) continue;
            // A game that Heroic runs with Proton has its prefix in the folder's "pfx".
            for (const auto& prefix : heroicWinePrefixes(launcherFile(config))) {
                candidates.push_back(expandHome(prefix, home));
                candidates.push_back(expandHome(prefix, home) + "/pfx");
            }
        }
    };

    const std::string configHome = environment.xdgConfigHome.value_or(home + "/.config");
    addLutrisGames(configHome + "/lutris/games");
    addLutrisGames(home + "/.local/share/lutris/games");
    addFolders(home + "/Games");
    addFolders(home + "/.local/share/bottles/bottles");
    addFolders(home + "/.var/app/com.usebottles.bottles/data/bottles/bottles");
    addFolders(home + "/.PlayOnLinux/wineprefix");
    addFolders(home + "/.steam/steam/steamapps/compatdata", "/pfx");
    addFolders(home + "/.local/share/Steam/steamapps/compatdata", "/pfx");

    addLutrisGames(home + "/.var/app/net.lutris.Lutris/config/lutris/games");
    addLutrisGames(home + "/.var/app/net.lutris.Lutris/data/lutris/games");
    for (const char* steam : {"/.steam/steam", "/.local/share/Steam",
                              "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                              "/.var/app/com.valvesoftware.Steam/data/Steam"})
        addSteamLibraries(home + steam);
    addHeroicGames(configHome + "/heroic/GamesConfig");
    addHeroicGames(home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig");
    for (const auto& group : sortedEntries(home + "/Games/Heroic/Prefixes", true))
        addFolders(group);
    addFolders(home + "/Games/Heroic/Prefixes");
    return candidates;
}

// The same folder is often reachable twice (~/.steam/steam links to ~/.local/share/Steam).
bool seenBefore(const std::string& folder, std::set<std::string>& seen) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    return !seen.insert(error ? folder : canonical.string()).second;
}

// The first of `prefixes` whose hive holds the game's key. The hives are scanned up to 16 at
// a time on threads of their own, each of which only reads its file, since a launcher's
// prefixes often hold hives of many megabytes each: with ten prefixes of 10 MB, two rounds of
// eight delayed the window (quillfen_window_bench, "ten launcher prefixes").
std::optional<WinePrefix> firstHoldingGameKey(const std::vector<std::string>& prefixes) {
    constexpr std::size_t scannedAtOnce = 16;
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
