/*
 * Turns a ReplayReading into text for people and for programs. replayDetailsText builds the
 * Russian lines, which replayInfoText indents and escapes for the terminal and ReplayDetailsCache
 * keeps by path. replayInfoJson goes its own way from the same reading and emits raw values
 * instead of formatted ones. A reading without details takes a separate branch in each of them.
 * Only the cache holds state, and it takes no lock, so calls on one cache must not overlap.
 */
#include "platform/system/ReplayText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace sys {

namespace {

std::string twoDigits(std::uint32_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string gameTitle(ReplayGame game) {
    return game == ReplayGame::ReignOfChaos ? "Reign of Chaos" : "The Frozen Throne";
}

}  // namespace

std::string durationText(std::uint32_t milliseconds) {
    // The fraction of a second is dropped, not rounded: 3725999 ms gives 3725 s, so 1 hour, 62 %
    // 60 = 2 minutes and 5 seconds, "1:02:05".
    const std::uint32_t seconds = milliseconds / 1000;
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t minutes = seconds / 60 % 60;
    const std::string secondsText = ":" + twoDigits(seconds % 60);
    if (hours > 0) return std::to_string(hours) + ":" + twoDigits(minutes) + secondsText;
    return std::to_string(minutes) + secondsText;
}

std::string_view mapName(std::string_view mapPath) {
    // Replays store backslashes whatever the host, so both separators count.
    const std::size_t folderEnd = mapPath.find_last_of("/\\");
    const std::string_view file =
        folderEnd == std::string_view::npos ? mapPath : mapPath.substr(folderEnd + 1);
    const std::size_t dot = file.rfind('.');
    // Only the last extension goes: "(2)Map.v1.w3x" gives "(2)Map.v1". A leading dot is kept, or
    // ".w3x" would leave an empty name.
    return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

std::string replayDetailsText(const ReplayReading& reading) {
    // The reason is left out here; replayInfoText adds it.
    if (!reading.details) return std::string(unreadableReplayText);
    const ReplayDetails& details = *reading.details;
    std::string text = "Версия: " + gameTitle(details.game) + " " + details.version +
                       ", сборка " + std::to_string(details.build) + "\n";
    text += "Длительность: " + durationText(details.durationMs) + "\n";
    text += "Карта: " + std::string(mapName(details.mapPath)) + "\n";
    text += "Игроки: " + (details.players.empty() ? "нет" : joined(details.players));
    if (!details.observers.empty())
        text += " +" + std::to_string(details.observers.size()) + " наблюдателей";
    if (details.computers > 0) text += "\nКомпьютеров: " + std::to_string(details.computers);
    return text;
}

std::string escapedForTerminal(std::string_view text) {
    std::string escaped;
    char code[16];
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Zero past the end is outside the C1 range, so a final 0xC2 is copied as it is.
        const auto next =
            at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(code, sizeof code, "\\u{%02X}", next);
            escaped += code;
            ++at;
        } else {
            escaped += static_cast<char>(byte);
        }
    }
    return escaped;
}

std::string replayInfoText(std::string_view file, const ReplayReading& reading) {
    std::string text = escapedForTerminal(file) + "\n";
    std::string details = replayDetailsText(reading);
    if (!reading.details) details += ": " + reading.error;
    std::size_t lineStart = 0;
    // Lines are split before escaping, which would turn the line breaks into \x0A. The last line
    // has no break, so its end is clamped to the size and lineStart then passes it, ending the
    // loop.
    while (lineStart <= details.size()) {
        const std::size_t lineEnd = std::min(details.find('\n', lineStart), details.size());
        text += "  " + escapedForTerminal(details.substr(lineStart, lineEnd - lineStart)) + "\n";
        lineStart = lineEnd + 1;
    }
    return text;
}

std::string replayInfoJson(std::string_view file, const ReplayReading& reading) {
    nlohmann::ordered_json object;
    object["file"] = std::string(file);
    if (!reading.details) {
        object["error"] = reading.error;
    } else {
        const ReplayDetails& details = *reading.details;
        object["version"] = details.version;
        object["build"] = details.build;
        object["duration_ms"] = details.durationMs;
        // The whole stored path, unlike the bare name in the text report.
        object["map"] = details.mapPath;
        object["game"] = details.gameName;
        object["players"] = details.players;
        object["observers"] = details.observers;
        object["computers"] = details.computers;
    }
    // The path is the user's, in any encoding: what is not UTF-8 shows as U+FFFD.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string ReplayDetailsCache::detailsText(const std::string& hostPath) {
    // Taken before the reading, to be compared with a second stamp after it. Without a stamp
    // nothing is looked up or stored.
    const std::optional<FileStamp> stamp = stampOf(hostPath);
    const auto found = entries_.find(hostPath);
    if (stamp && found != entries_.end() && found->second.stamp == *stamp)
        return found->second.text;
    std::string text = replayDetailsText(readReplayFile(hostPath));
    // Only a file that did not change while it was read is known by its stamp.
    if (stamp && isSettled(*stamp) && stampOf(hostPath) == stamp) {
        // Clearing everything bounds the memory without tracking use; the dropped texts are read
        // again when asked for.
        if (entries_.size() >= capacity) entries_.clear();
        entries_.insert_or_assign(hostPath, Entry{*stamp, text});
    }
    return text;
}

}  // namespace sys
