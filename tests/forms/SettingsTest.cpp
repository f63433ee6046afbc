#include <gtest/gtest.h>

#include "platform/system/Error.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/FileSystemFixtures.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class SettingsTest : public testing_support::FormsTest {
protected:
    // The window is shown first so that Visible() tells the outcomes apart afterwards: false once
    // it has closed, still true when a failed save kept it open.
    void closeMainWindow() {
        Form1->Show();
        Form1->Close();
    }
};

struct Run {
    const char* name;
    const char* destination;    // what the destination field holds at close
    const char* browsedFolder;  // where the main window's lists are at close
    const char* expectedFile;
};

// WithParamInterface rather than TestWithParam, which would bring in ::testing::Test a second time
// beside the one FormsTest already derives from.
class SettingsAfterARun : public SettingsTest, public ::testing::WithParamInterface<Run> {};

// Exactly four entries, the chooser's one copied from the main window's folder list.
TEST_P(SettingsAfterARun, HoldsTheFourEntries) {
    fs::create_directories(replays() / "Picked");
    Form1->Edit1->SetText(GetParam().destination);
    Form1->DirectoryListBox1->SetDirectory(GetParam().browsedFolder);
    // No run browses to this folder, so the [Form2] entry shows its source: the main window's
    // folder is expected there, and C:\Games would mean the chooser's own list had been saved.
    Form2->DirectoryListBox1->SetDirectory("C:\\Games");
    closeMainWindow();

    // readFile opens the file in binary, so the CRLF line ends, the order of the entries and the
    // blank line between the sections all have to match.
    EXPECT_EQ(readFile(settingsFile()), GetParam().expectedFile);
    EXPECT_TRUE(toolkit.boxes.empty());
    EXPECT_FALSE(Form1->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SettingsAfterARun,
    ::testing::Values(Run{"FirstRun", "C:\\Games\\Warcraft III\\replay\\", "C:\\Replays",
                          "[Form1]\r\n"
                          "Edit1Text=C:\\Games\\Warcraft III\\replay\\\r\n"
                          "FileListBox1Directory=C:\\Replays\r\n"
                          "DirectoryListBox1Directory=C:\\Replays\r\n"
                          "\r\n"
                          "[Form2]\r\n"
                          "DirectoryListBox1Directory=C:\\Replays\r\n"},
                      Run{"DestinationPickedInTheChooser", "C:\\Replays\\Picked", "C:\\Replays",
                          "[Form1]\r\n"
                          "Edit1Text=C:\\Replays\\Picked\r\n"
                          "FileListBox1Directory=C:\\Replays\r\n"
                          "DirectoryListBox1Directory=C:\\Replays\r\n"
                          "\r\n"
                          "[Form2]\r\n"
                          "DirectoryListBox1Directory=C:\\Replays\r\n"},
                      Run{"BrowsedElsewhere", "C:\\Games\\Warcraft III\\replay\\", "C:\\",
                          "[Form1]\r\n"
                          "Edit1Text=C:\\Games\\Warcraft III\\replay\\\r\n"
                          "FileListBox1Directory=C:\\\r\n"
                          "DirectoryListBox1Directory=C:\\\r\n"
                          "\r\n"
                          "[Form2]\r\n"
                          "DirectoryListBox1Directory=C:\\\r\n"}),
    [](const auto& run) { return std::string(run.param.name); });

// Edit1Text changes where it stands. The two entries [Form1] lacks go in after Colour, ahead of
// the blank line before [Other], and the missing [Form2] section is added at the end behind a
// blank line of its own.
TEST_F(SettingsTest, AWriteKeepsLinesItDoesNotOwn) {
    writeFile(settingsFile(),
              "; written by "
              "hand\r\n[Form1]\r\nEdit1Text=old\r\nColour=green\r\n\r\n[Other]\r\nkey=1\r\n");
    Form1->Edit1->SetText("C:\\Dest");
    Form1->WriteParams();
    EXPECT_EQ(readFile(settingsFile()),
              "; written by hand\r\n[Form1]\r\nEdit1Text=C:\\Dest\r\nColour=green\r\n"
              "FileListBox1Directory=C:\\Replays\r\nDirectoryListBox1Directory=C:\\Replays\r\n"
              "\r\n[Other]\r\nkey=1\r\n"
              "\r\n[Form2]\r\nDirectoryListBox1Directory=C:\\Replays\r\n");
}

// The first close tells why nothing was saved and keeps the window; the next one ends the
// program without saving, so that the player is never trapped in it.
TEST_F(SettingsTest, AnUnwritableSettingsFileKeepsTheWindowOpenOnlyAtTheFirstClose) {
    // A plain file where the Windows folder should be refuses every write, even for root.
    fs::remove_all(host.driveC() / "windows");
    writeFile(host.driveC() / "windows", "");
    closeMainWindow();
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(application->Terminated());

    closeMainWindow();
    EXPECT_EQ(toolkit.boxes, std::vector{error("Unable to write to quillfen.ini.")});
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(fs::is_regular_file(host.driveC() / "windows")) << "nothing was written";
}

// The writes are taken and the disk can't hold the file: the save fails as a refused write
// does, the old file stays whole, and the window stays open.
TEST_F(SettingsTest, AFullDiskAtCloseKeepsTheWindowOpenAndTheOldFile) {
    const testing_support::Tmpfs tmpfs(host.driveC() / "windows", "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.failure();
    const std::string old = "[Form1]\r\nEdit1Text=C:\\Old\r\n";
    writeFile(settingsFile(), old);
    // The filler takes 60 of the 64 KiB, leaving at most 4, while the destination text set below
    // needs 16 by itself. The old settings are written before it, while there is still room for
    // them.
    writeFile(host.driveC() / "windows" / "filler", std::string(60 * 1024, 'x'));
    Form1->Edit1->SetText(std::string(16 * 1024, 'x'));
    closeMainWindow();

    EXPECT_EQ(toolkit.boxes, std::vector{error("Unable to write to quillfen.ini.")});
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(readFile(settingsFile()), old);
}

TEST_F(SettingsTest, WithoutASettingsFileEveryReadKeepsItsDefault) {
    fs::create_directories(host.driveC() / "Games");
    Form1->Edit1->SetText("\\replay\\");
    // Moved away from the main window's folder, so that C:\Replays after the read proves the
    // default was applied and the list not merely left alone.
    Form2->DirectoryListBox1->SetDirectory("C:\\Games");
    Form1->ReadParams();

    EXPECT_EQ(Form1->Edit1->Text(), "\\replay\\");
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), "C:\\Replays");
    EXPECT_EQ(Form1->FileListBox1->Directory(), "C:\\Replays");
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), "C:\\Replays")
        << "the chooser's folder defaults to the main window's";
}

// Each value in the file differs from what the controls hold before the read, so a match can only
// come from the file. The chooser's folder also differs from the main window's, which tells its
// own entry from the default it would otherwise take.
TEST_F(SettingsTest, ReadingRestoresWhatAWriteSaved) {
    fs::create_directories(host.driveC() / "Games");
    writeFile(settingsFile(),
              "[Form1]\r\nEdit1Text=C:\\Replays\\Picked\r\nFileListBox1Directory=C:\\Games\r\n"
              "DirectoryListBox1Directory=C:\\Games\r\n[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Games\\Warcraft III\r\n");
    Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    Form1->ReadParams();

    EXPECT_EQ(Form1->Edit1->Text(), "C:\\Replays\\Picked");
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), "C:\\Games");
    EXPECT_EQ(Form1->FileListBox1->Directory(), "C:\\Games");
    EXPECT_EQ(Form1->DriveComboBox1->Drive(), 'c');
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), "C:\\Games\\Warcraft III");
}

// The cases share one pair of windows. Only the settings file and Edit1 are reset for each, so the
// lists and Edit2 carry over: a case added after the beta.w3g one would start with that name in
// Edit2, not with *.w3g.
TEST_F(SettingsTest, HandEditedValues) {
    struct Case {
        const char* settings;
        const char* destination;
        const char* browsed;
        const char* fileName;
    };
    const Case cases[] = {
        // An empty value is a value: the field is emptied, not left at its default.
        {"[Form1]\r\nEdit1Text=\r\n", "", "C:\\Replays", "*.w3g"},
        // A folder that no longer exists leaves the lists where they are, silently.
        {"[form1]\r\nfilelistbox1directory=C:\\Gone\r\n", "start", "C:\\Replays", "*.w3g"},
        // A file's path selects it in its folder.
        {"[Form1]\r\nFileListBox1Directory=C:\\Replays\\beta.w3g\r\n", "start", "C:\\Replays",
         "beta.w3g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        writeFile(settingsFile(), c.settings);
        Form1->Edit1->SetText("start");
        Form1->ReadParams();
        EXPECT_EQ(Form1->Edit1->Text(), c.destination);
        EXPECT_EQ(Form1->DirectoryListBox1->Directory(), c.browsed);
        EXPECT_EQ(Form1->Edit2->Text(), c.fileName);
        EXPECT_TRUE(toolkit.boxes.empty());
    }
}

}  // namespace
