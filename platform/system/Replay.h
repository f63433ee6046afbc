#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a Warcraft III replay (*.w3g) tells about its game, from its header and its first
// compressed block, which holds the game's start record. The file is the author's, not ours:
// every size in it is checked, the work and memory stay bounded whatever it claims, and its
// texts come out as valid UTF-8, invalid bytes replaced.

namespace sys {

enum class ReplayGame { ReignOfChaos, FrozenThrone };

struct ReplayDetails {
    ReplayGame game = ReplayGame::FrozenThrone;
    std::string version;  // "1.06", "1.26", "1.32", "2.00"
    unsigned build = 0;
    std::uint32_t durationMs = 0;
    bool multiplayer = false;
    std::string host;
    std::string gameName;
    std::string mapPath;                 // as stored: "Maps\FrozenThrone\(4)Map.w3x"
    std::vector<std::string> players;    // the human players, in slot order
    std::vector<std::string> observers;  // in slot order
    int computers = 0;
};

// A replay's details, or the reason it was refused.
struct ReplayReading {
    std::optional<ReplayDetails> details;
    std::string error;
};

// The details from `start`, the first bytes of a replay file of `fileSize` bytes: at least
// its header and first block when the file has them.
ReplayReading readReplay(std::string_view start, std::uint64_t fileSize);

// The details of the replay file `hostPath`, reading no more of it than its header and first
// block. Only an ordinary file is read.
ReplayReading readReplayFile(const std::string& hostPath);

// The most a first block may hold, compressed and inflated; a file that claims more is refused.
inline constexpr std::size_t maxReplayBlockBytes = 1 << 20;

}  // namespace sys
