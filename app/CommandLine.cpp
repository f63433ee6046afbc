#include "app/CommandLine.h"

#include <string_view>

#include "platform/system/CommandLineAnswer.h"

namespace {

constexpr std::string_view usage =
    "Usage: quillfen [--help | --version]\n"
    "Copies Warcraft III replays into the game's replay folder.\n"
    "\n"
    "Quillfen opens its window and takes no other arguments.\n";

// After the system's lines on where the game is found.
constexpr std::string_view options =
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Site: https://quillfen.example\n";

}  // namespace

std::optional<int> answerCommandLine(std::span<char* const> commandLine, std::ostream& out) {
    for (const std::string_view argument : commandLine.subspan(commandLine.empty() ? 0 : 1)) {
        if (argument == "--help") {
            out << usage << sys::whereTheGameIsFound << options;
            return 0;
        }
        if (argument == "--version") {
            out << "quillfen " QUILLFEN_VERSION "\n";
            return 0;
        }
    }
    return std::nullopt;
}
