/*
 * Checks what the destination field holds once the main window is activated: the game's install
 * folder from the registry with "\replay\" after it, or the text kept in the settings file. Each
 * test writes its registry and settings first and activates after that, since only the first
 * activation loads them. Message boxes end up in toolkit.boxes, so an empty list there means a
 * silent load.
 */
#include <gtest/gtest.h>

#include "tests/forms/FormsFixture.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class ActivationTest : public testing_support::FormsTest {
protected:
    // As the toolkit does when the main window first becomes the focused window.
    void activate() {
        // An error during activation has to end as a box in toolkit.boxes, not as an exception in
        // the test: the non-string case below relies on this call returning normally.
        Application->HandleEvent([] { Form1->Activate(); });
    }
};

struct Entry {
    const char* name;
    const char* registryValues;  // value lines of the game's key; null: no user.reg at all
    const char* destination;
};

class DestinationFromTheRegistry : public ActivationTest,
                                   public ::testing::WithParamInterface<Entry> {};

// The field gets the stored value plus "\replay\" as plain text: a value ending in "\" yields a
// double separator, and a missing or empty one leaves just "\replay\".
TEST_P(DestinationFromTheRegistry, IsTheInstallFolderAndReplay) {
    if (GetParam().registryValues) writeUserRegistry(GetParam().registryValues);
    activate();
    EXPECT_EQ(Form1->Edit1->Text(), GetParam().destination);
    EXPECT_TRUE(toolkit.boxes.empty());
}

// Four backslashes here are two in user.reg and one in the value. Empty hex data counts as no
// value, unlike the dword further down, which is an error.
INSTANTIATE_TEST_SUITE_P(
    Entries, DestinationFromTheRegistry,
    ::testing::Values(Entry{"Plain", "\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n",
                            "C:\\Games\\Warcraft III\\replay\\"},
                      Entry{"FinalSeparatorIsKept",
                            "\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\\\\\"\n",
                            "C:\\Games\\Warcraft III\\\\replay\\"},
                      Entry{"ExpandableTakenAsStored",
                            "\"InstallPath\"=str(2):\"%GAMES%\\\\Warcraft III\"\n",
                            "%GAMES%\\Warcraft III\\replay\\"},
                      Entry{"NoValue", "\"Other\"=\"x\"\n", "\\replay\\"},
                      Entry{"NoRegistry", nullptr, "\\replay\\"},
                      Entry{"EmptyNonStringData", "\"InstallPath\"=hex:\n", "\\replay\\"}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(ActivationTest, ASavedDestinationWinsOverTheRegistry) {
    writeUserRegistry("\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n");
    writeFile(settingsFile(), "[Form1]\r\nEdit1Text=C:\\Replays\\Picked\r\n");
    activate();
    EXPECT_EQ(Form1->Edit1->Text(), "C:\\Replays\\Picked");
}

TEST_F(ActivationTest, ActivationRunsOnce) {
    writeUserRegistry("\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n");
    activate();
    Form1->Edit1->SetText("picked");
    activate();
    EXPECT_EQ(Form1->Edit1->Text(), "picked");
}

// The error box shows; neither the registry nor the settings reach the window, and the close
// that follows saves the window as it stands.
TEST_F(ActivationTest, ANonStringInstallPathShowsTheErrorAndSkipsTheSettings) {
    // The saved folder has to exist, or the list could stay on C:\Replays merely because C:\Games
    // is missing.
    fs::create_directories(host.driveC() / "Games");
    writeUserRegistry("\"InstallPath\"=dword:00000001\n");
    writeFile(settingsFile(),
              "[Form1]\r\nEdit1Text=C:\\Saved\r\nDirectoryListBox1Directory=C:\\Games\r\n");
    activate();

    EXPECT_EQ(toolkit.boxes, std::vector{error("Invalid data type for 'InstallPath'")});
    EXPECT_EQ(Form1->Edit1->Text(), "");
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), "C:\\Replays");

    Form1->Show();
    Form1->Close();
    EXPECT_EQ(readFile(settingsFile()),
              "[Form1]\r\nEdit1Text=\r\nDirectoryListBox1Directory=C:\\Replays\r\n"
              "FileListBox1Directory=C:\\Replays\r\n"
              "\r\n[Form2]\r\nDirectoryListBox1Directory=C:\\Replays\r\n");
}

}  // namespace
