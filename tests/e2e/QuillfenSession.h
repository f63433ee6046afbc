#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/Desktop.h"
#include "tests/support/FakeHost.h"

namespace e2e {

inline const std::string mainWindowTitle = "^Quillfen - ";
inline const std::string messageBoxTitle = "^Quillfen$";
inline const std::string chooserTitle = "^Выбор директории$";

// A player's machine: a fake home with a Wine prefix whose drive C: holds a folder of replays
// (alpha.w3g, beta.w3g) and the game, registered at C:\Games\Warcraft III with its replay
// folder spelt "Replay"; a desktop; and the program, started in the replays folder.
class QuillfenSession : public ::testing::Test {
protected:
    QuillfenSession();

    std::filesystem::path replays() const { return host_.driveC() / "Replays"; }
    std::filesystem::path gameReplays() const {
        return host_.driveC() / "Games" / "Warcraft III" / "Replay";
    }
    std::filesystem::path settingsFile() const {
        return host_.driveC() / "windows" / "quillfen.ini";
    }
    testing_support::FakeHost& host() { return host_; }
    const testing_support::FakeHost& host() const { return host_; }
    Desktop& desktop() { return desktop_; }
    Process& program() { return *program_; }

    // Starts the program in a host folder (the replays folder unless told), with `arguments`
    // after its name, and returns its main window's id.
    std::string startAndWaitForMainWindow();
    std::string startAndWaitForMainWindow(const std::filesystem::path& workingFolder,
                                          const std::vector<std::string>& arguments = {});

    // Clicks at the design's positions of the main window's controls.
    void clickFile(const std::string& window, int row);
    void clickCopy(const std::string& window);
    void clickChoose(const std::string& window);
    // Opens (double-clicks) an entry of the main window's folder list.
    void openFolderEntry(const std::string& window, int row);
    // Opens (double-clicks) an entry of the chooser's folder list.
    void openChooserEntry(const std::string& chooser, int row);
    void clickChooserSelect(const std::string& chooser);

private:
    testing_support::FakeHost host_;
    Desktop desktop_;
    std::unique_ptr<Process> program_;
};

}  // namespace e2e
