// A file the program was started with: the first activation does its load as usual, and then
// the main window's lists show the file selected, its name in the file-name field, ready for
// "Копировать"; the destination and the chooser stay as the load left them.
#include <gtest/gtest.h>

#include "tests/forms/FormsFixture.h"

namespace fs = std::filesystem;
using testing_support::writeFile;

namespace {

class OpenAtStartTest : public testing_support::FormsTest {
protected:
    OpenAtStartTest() {
        writeFile(host.driveC() / "Downloads" / "LastReplay.w3g", "the last game");
        writeUserRegistry("\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n");
        // The last run browsed the replays folder, and the chooser was left at C:\.
        writeFile(settingsFile(),
                  "[Form1]\r\nFileListBox1Directory=C:\\Replays\r\n"
                  "DirectoryListBox1Directory=C:\\Replays\r\n"
                  "[Form2]\r\nDirectoryListBox1Directory=C:\\\r\n");
    }

    void activate() {
        Application->HandleEvent([] { Form1->Activate(); });
    }
};

TEST_F(OpenAtStartTest, TheFileShowsSelectedAfterTheLoad) {
    Form1->showAtStart("C:\\Downloads\\LastReplay.w3g");
    EXPECT_EQ(Form1->Edit2->Text(), "*.w3g") << "nothing shows before the activation";
    activate();

    EXPECT_EQ(Form1->FileListBox1->FileName(), "C:\\Downloads\\LastReplay.w3g");
    EXPECT_EQ(Form1->Edit2->Text(), "LastReplay.w3g");
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), "C:\\Downloads");
    EXPECT_EQ(Form1->DriveComboBox1->Drive(), 'c');
    EXPECT_EQ(Form1->Edit1->Text(), "C:\\Games\\Warcraft III\\replay\\");
    EXPECT_EQ(Form2->DirectoryListBox1->Directory(), "C:\\");
    EXPECT_TRUE(toolkit.boxes.empty());

    Form1->SpeedButton3Click(Form1->SpeedButton3);
    EXPECT_TRUE(fs::exists(gameReplays() / "LastReplay.w3g"));
}

// The registry's error has its box; the player still finds the file they opened.
TEST_F(OpenAtStartTest, TheFileShowsAfterALoadThatMetAnError) {
    writeUserRegistry("\"InstallPath\"=dword:00000001\n");
    Form1->showAtStart("C:\\Downloads\\LastReplay.w3g");
    activate();

    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_TRUE(toolkit.boxes[0].error);
    EXPECT_EQ(Form1->Edit2->Text(), "LastReplay.w3g");
}

}  // namespace
