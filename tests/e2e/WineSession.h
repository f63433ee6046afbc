#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/DesktopSession.h"

namespace e2e {

// A Windows machine under Wine: a private 32-bit prefix in the build folder, whose registry
// holds the game's key (InstallPath C:\Games\Warcraft III, written with Wine's reg tool) and
// whose drive C: holds a folder of replays (alpha.w3g, beta.w3g) and the game's replay folder
// spelt "Replay"; a desktop; and quillfen.exe, started in the replays folder. The prefix is
// made once and kept; what the tests change in it is set back before each test, and the Wine
// server, which shows its windows on this test's desktop, stops after it.
class WineSession : public DesktopSession {
protected:
    WineSession();
    ~WineSession() override;

    static std::filesystem::path driveC();
    std::filesystem::path replays() const { return driveC() / "Replays"; }
    std::filesystem::path gameReplays() const {
        return driveC() / "Games" / "Warcraft III" / "Replay";
    }
    std::filesystem::path settingsFile() const { return driveC() / "windows" / "quillfen.ini"; }
    // The settings file's text in UTF-8: the program creates it in UTF-16LE with a byte-order
    // mark, which the profile functions keep; a file without the mark as it stands.
    std::string settingsText() const;

    // Starts quillfen.exe in a folder of drive C: (the replays folder unless told), with
    // `arguments` after its name, and returns its main window's id.
    std::string startAndWaitForMainWindow();
    std::string startAndWaitForMainWindow(const std::filesystem::path& workingFolder,
                                          const std::vector<std::string>& arguments = {});

    // The environment of a Wine program in the prefix, shown on this test's desktop.
    std::map<std::string, std::string> wineEnvironment();
};

}  // namespace e2e
