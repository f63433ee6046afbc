/*
 * Answers the command line in two stages. The first, on main's raw argv, prints the replies that
 * need no window and gives an exit code; only when it yields nothing does main call the second,
 * which picks the replay to select at start. The two share no state, and the second reports an
 * ignored file on a stream of its own.
 */
#include "app/CommandLine.h"

#include <string_view>

#include "app/ReplayInfo.h"
#include "platform/system/CommandLineAnswer.h"
#include "platform/system/FolderListing.h"
#include "platform/system/ProgramArguments.h"

namespace {

constexpr std::string_view usage =
    "Usage: quillfen [--help | --version] [FILE]\n"
    "       quillfen --info [--json] FILE...\n"
    "Copies Warcraft III replays into the game's replay folder.\n"
    "\n"
    "Quillfen opens its window. Given a replay FILE, it shows that file selected in its\n"
    "folder, ready to copy with one click; a FILE that does not exist is ignored.\n";

// After the system's lines on where the game is found.
constexpr std::string_view options =
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --info     show each replay's version, length, map and players and exit\n"
    "             (with --json, one JSON object a line)\n"
    "\n"
    "Site: https://quillfen.example\n";

}  // namespace

std::optional<int> answerCommandLine(std::span<char* const> commandLine, std::ostream& out) {
    // Goes first because what follows --info belongs to it: in `--info --help`, --help is taken as
    // a file name.
    if (const std::optional<int> info = answerReplayInfo(commandLine, out)) return info;
    // A span's offset may not exceed its size, so an empty argv skips nothing.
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

std::optional<std::string> fileToShow(std::span<const std::string> arguments,
                                      std::ostream& errors) {
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // A lone "-" is passed over too; after "--", `-a.w3g` is a file name.
        if (options && argument.starts_with('-')) continue;
        const std::optional<std::string> path = sys::windowsPathOfArgument(argument);
        if (path && sys::fileExists(*path)) return path;
        // The null test comes first, since the later branches dereference `path`.
        const char* const why = !path                      ? "it lies on no drive of the system"
                                : sys::folderExists(*path) ? "it is a folder, not a file"
                                                           : "no such file";
        errors << "quillfen: " << argument << " is ignored: " << why << "\n";
        // The first file name settles it: with `missing.w3g good.w3g`, the second is not tried.
        return std::nullopt;
    }
    return std::nullopt;
}
