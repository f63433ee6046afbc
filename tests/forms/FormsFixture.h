#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"

namespace testing_support {

// The program's two windows, created as start-up creates them, on a fake prefix whose drive C:
// holds a folder of replays (alpha.w3g, beta.w3g, notes.txt) and the game's replay folder,
// spelt "Replay". The process starts in the replays folder.
class FormsTest : public ::testing::Test {
protected:
    FormsTest();
    ~FormsTest() override;

    using Box = FakeToolkit::Box;
    static Box message(std::string text) { return {false, "Quillfen", std::move(text)}; }
    static Box error(std::string text) { return {true, "Quillfen", std::move(text)}; }

    std::filesystem::path replays() const { return host.replays(); }
    std::filesystem::path gameReplays() const { return host.gameReplays(); }
    std::filesystem::path settingsFile() const {
        return host.driveC() / "windows" / "quillfen.ini";
    }
    void writeUserRegistry(const std::string& values);

    // Selects a file in the main window's list as a click does.
    void selectFile(const std::string& name);

    ReplaysHost host;
    FakeToolkit toolkit;
    ScopedApplication application;
};

}  // namespace testing_support
