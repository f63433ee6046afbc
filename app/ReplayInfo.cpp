/*
 * Takes over the run when the first argument is --info, then reads and prints the files one by
 * one, so that one that cannot be read does not keep the later ones from being shown.
 */
#include "app/ReplayInfo.h"

#include <string>
#include <vector>

#include "platform/system/ProgramArguments.h"
#include "platform/system/Replay.h"
#include "platform/system/ReplayText.h"

std::optional<int> answerReplayInfo(std::span<char* const> commandLine, std::ostream& out) {
    if (commandLine.size() < 2 || std::string_view(commandLine[1]) != "--info")
        return std::nullopt;
    const std::vector<std::string> arguments = sys::programArguments(commandLine);
    // Drops --info itself; `files` is a view into `arguments`, which must outlive it.
    std::span<const std::string> files = std::span(arguments).subspan(1);
    // --json is a switch only right after --info; further on it is taken as a file name.
    const bool json = !files.empty() && files.front() == "--json";
    if (json) files = files.subspan(1);
    if (files.empty()) {
        out << "Usage: quillfen --info [--json] FILE...\n";
        return 2;
    }
    int exitCode = 0;
    for (const std::string& file : files) {
        const sys::ReplayReading reading = sys::readReplayFile(file);
        if (!reading.details) exitCode = 1;
        out << (json ? sys::replayInfoJson(file, reading) + "\n"
                     : sys::replayInfoText(file, reading));
    }
    out.flush();
    return exitCode;
}
