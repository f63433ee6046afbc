#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/DesktopSession.h"
#include "tests/support/FakeHost.h"

namespace e2e {

// A player's machine: a fake home with a Wine prefix whose drive C: holds a folder of replays
// (alpha.w3g, beta.w3g) and the game, registered at C:\Games\Warcraft III with its replay
// folder spelt "Replay"; a desktop; and the program, started in the replays folder.
class QuillfenSession : public DesktopSession {
protected:
    QuillfenSession();

    std::filesystem::path driveC() const { return host_.driveC(); }
    std::filesystem::path replays() const { return host_.driveC() / "Replays"; }
    std::filesystem::path gameReplays() const {
        return host_.driveC() / "Games" / "Warcraft III" / "Replay";
    }
    std::filesystem::path settingsFile() const {
        return host_.driveC() / "windows" / "quillfen.ini";
    }
    std::string settingsText() const { return testing_support::readFile(settingsFile()); }
    testing_support::FakeHost& host() { return host_; }
    const testing_support::FakeHost& host() const { return host_; }

    // Starts the program in a host folder (the replays folder unless told), with `arguments`
    // after its name, and returns its main window's id.
    std::string startAndWaitForMainWindow();
    std::string startAndWaitForMainWindow(const std::filesystem::path& workingFolder,
                                          const std::vector<std::string>& arguments = {});

private:
    testing_support::FakeHost host_;
};

}  // namespace e2e
