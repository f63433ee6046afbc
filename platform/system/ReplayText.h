#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/system/FileContent.h"
#include "platform/system/Replay.h"

// A replay's details as a person reads them: in a file list's tooltip and on the command line.

namespace sys {

// What a file that is no readable replay shows instead of its details.
inline constexpr std::string_view unreadableReplayText = "Не удалось прочитать реплей";

// The details in lines, in Russian: version and build, length, map, players and observers.
std::string replayDetailsText(const ReplayReading& reading);

// A length as m:ss, or h:mm:ss from an hour on.
std::string durationText(std::uint32_t milliseconds);

// A map's file name without its folders and extension: "(4)TwistedMeadows".
std::string_view mapName(std::string_view mapPath);

// The report of `--info` for the file `file`: its name, then its details (or why it could not
// be read) one per line, indented, each control character shown escaped.
std::string replayInfoText(std::string_view file, const ReplayReading& reading);

// The report of `--info --json` for the file `file`: one JSON object, without a newline.
std::string replayInfoJson(std::string_view file, const ReplayReading& reading);

// `text` with its control characters (C0, DEL, C1) written as \xNN or \u{NN}, so that it
// cannot drive the terminal it is printed on.
std::string escapedForTerminal(std::string_view text);

// Details texts of replay files, each read when first asked for and kept while the file's
// size and modification time stay the same.
class ReplayDetailsCache {
public:
    // The details text of the host file `hostPath`.
    std::string detailsText(const std::string& hostPath);

    // The most texts kept; a full cache starts again empty.
    static constexpr std::size_t capacity = 4096;

private:
    struct Entry {
        FileStamp stamp;
        std::string text;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace sys
