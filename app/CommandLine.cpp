#include "app/CommandLine.h"

#include <string_view>

#include "app/ReplayInfo.h"

namespace {

constexpr std::string_view usage =
    "Usage: quillfen [--help | --version]\n"
    "       quillfen --info [--json] FILE...\n"
    "Copies Warcraft III replays into the game's replay folder.\n"
    "\n"
    "Quillfen opens its window and takes no other arguments.\n"
    "The game is looked for in the Wine prefix named by WINEPREFIX, else in ~/.wine or in\n"
    "a prefix of Lutris, Bottles, PlayOnLinux or Steam that holds it.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --info     show each replay's version, length, map and players and exit\n"
    "             (with --json, one JSON object a line)\n"
    "\n"
    "Site: https://quillfen.example\n";

}  // namespace

std::optional<int> answerCommandLine(std::span<char* const> commandLine, std::ostream& out) {
    if (const std::optional<int> info = answerReplayInfo(commandLine, out)) return info;
    for (const std::string_view argument : commandLine.subspan(commandLine.empty() ? 0 : 1)) {
        if (argument == "--help") {
            out << usage;
            return 0;
        }
        if (argument == "--version") {
            out << "quillfen " QUILLFEN_VERSION "\n";
            return 0;
        }
    }
    return std::nullopt;
}
