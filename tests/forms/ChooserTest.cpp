/*
 * Drives the folder chooser, Form2, through its click handler and Close, and checks what lands in
 * the main window's destination field: choosing writes the listed folder there, closing writes
 * nothing.
 */
#include <gtest/gtest.h>

#include "tests/forms/FormsFixture.h"

namespace fs = std::filesystem;

namespace {

class ChooserTest : public testing_support::FormsTest {};

TEST_F(ChooserTest, ChooseOpensTheChooserModally) {
    Form1->SpeedButton1Click(Form1->SpeedButton1);
    EXPECT_EQ(toolkit.shownModally, std::vector<TForm*>{Form2});
}

TEST_F(ChooserTest, TakesTheFolderWithoutAFinalSeparatorExceptAtADriveRoot) {
    fs::create_directories(replays() / "Picked");
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Replays\\Picked", "C:\\Replays\\Picked"},
        {"C:\\Replays\\Picked\\", "C:\\Replays\\Picked"},
        {"C:\\", "C:\\"},
    };
    for (const auto& [browsed, taken] : cases) {
        SCOPED_TRACE(browsed);
        // The first two cases expect the same text, so without this reset the second could pass on
        // what the first left.
        Form1->Edit1->SetText("unchanged");
        Form2->DirectoryListBox1->SetDirectory(browsed);
        Form2->SpeedButton1Click(Form2->SpeedButton1);
        EXPECT_EQ(Form1->Edit1->Text(), taken);
        EXPECT_FALSE(Form2->Visible());
    }
}

TEST_F(ChooserTest, ClosingItWithoutChoosingLeavesTheDestination) {
    Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    // A folder unlike the destination, so a close that took it would show.
    Form2->DirectoryListBox1->SetDirectory("C:\\");
    Form2->Close();
    EXPECT_EQ(Form1->Edit1->Text(), "C:\\Games\\Warcraft III\\replay\\");
}

}  // namespace
