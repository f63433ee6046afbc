/*
 * Checks what the main form's copy button does with a selected replay and a destination given as
 * text. The tests fill Edit1 and select a file, in either order, then call the button's handler
 * and compare two records: the boxes kept in toolkit.boxes and the files on drive C:. Success is
 * silent; a refusal shows one box and must leave existing files as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/forms/FormsFixture.h"
#include "tests/support/TestNames.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class CopyTest : public testing_support::FormsTest {
protected:
    // Compared as a one-element vector, so a second box fails a test just as a missing one does.
    const Box copyRefused = message("Файл не скопированы");

    void copy() { Form1->SpeedButton3Click(Form1->SpeedButton3); }
};

struct Destination {
    const char* text;
    const char* landsIn;  // below drive C:
};

class CopyToDestination : public CopyTest, public ::testing::WithParamInterface<Destination> {};

// However the destination text came to be (activation load, chooser, a hand-edited settings
// file), the target is the text, "/" and the name, resolved as Windows would.
TEST_P(CopyToDestination, LandsInTheFolderSilently) {
    Form1->Edit1->SetText(GetParam().text);
    selectFile("alpha.w3g");
    copy();

    // An empty landsIn still gives "alpha.w3g" directly in drive C:, since appending an empty path
    // adds no more than a separator.
    const fs::path copied = host.driveC() / GetParam().landsIn / "alpha.w3g";
    EXPECT_EQ(readFile(copied), "alpha replay");
    EXPECT_TRUE(toolkit.boxes.empty());
    EXPECT_EQ(Form1->FileListBox1->Items().size(), 2u) << "a copy does not re-read the lists";
}

// The first text becomes "C:\Games\Warcraft III\replay\/alpha.w3g": the two separators must count
// as one, and "replay" must find the folder spelt "Replay". The text without a drive letter
// resolves on the current drive, here C:.
INSTANTIATE_TEST_SUITE_P(
    Destinations, CopyToDestination,
    ::testing::Values(Destination{"C:\\Games\\Warcraft III\\replay\\", "Games/Warcraft III/Replay"},
                      Destination{"C:\\Games\\Warcraft III\\Replay", "Games/Warcraft III/Replay"},
                      Destination{"C:\\Games\\Warcraft III\\\\replay\\",
                                  "Games/Warcraft III/Replay"},
                      Destination{"\\Games\\Warcraft III\\replay\\", "Games/Warcraft III/Replay"},
                      Destination{"C:\\", ""}),
    [](const auto& testCase) {
        return testing_support::caseName(testCase.index, testCase.param.text);
    });

TEST_F(CopyTest, NothingSelectedIsRefusedAndCreatesNothing) {
    Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    // With nothing selected the name field holds the mask. The destination is a good one, so the
    // refusal must come from the missing selection, and no file may be made under the mask's name.
    ASSERT_EQ(Form1->Edit2->Text(), "*.w3g");
    copy();

    EXPECT_EQ(toolkit.boxes, std::vector{copyRefused});
    EXPECT_TRUE(fs::is_empty(gameReplays()));
}

// Joined with "/", an empty destination would name the root of the current drive, a place the
// player never chose.
TEST_F(CopyTest, AnEmptyOrBlankDestinationIsRefusedAndCopiesNowhere) {
    selectFile("alpha.w3g");
    for (const char* destination : {"", "   "}) {
        SCOPED_TRACE('"' + std::string(destination) + '"');
        toolkit.boxes.clear();
        Form1->Edit1->SetText(destination);
        copy();
        EXPECT_EQ(toolkit.boxes, std::vector{copyRefused});
        EXPECT_FALSE(fs::exists(host.driveC() / "alpha.w3g"));
        EXPECT_EQ(std::distance(fs::directory_iterator(replays()), fs::directory_iterator()), 3)
            << "nothing new beside the replays";
    }
}

TEST_F(CopyTest, ASecondCopyOfTheSameFileIsRefusedAndLeavesTheFirst) {
    Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    selectFile("alpha.w3g");
    copy();
    // The source now differs from the first copy, so an overwrite would show in the text read
    // below. The single box expected also proves that the first copy was silent.
    writeFile(replays() / "alpha.w3g", "changed since");
    copy();

    EXPECT_EQ(toolkit.boxes, std::vector{copyRefused});
    EXPECT_EQ(readFile(gameReplays() / "alpha.w3g"), "alpha replay");
}

TEST_F(CopyTest, RefusedTargets) {
    selectFile("beta.w3g");
    const char* const refused[] = {
        "C:\\Replays",           // the source itself
        "C:\\Replays\\",         // the same, with a final "\"
        "C:\\No Such Folder\\",  // a missing folder
        "Q:\\Replays",           // a drive that is not there
    };
    for (const char* destination : refused) {
        SCOPED_TRACE(destination);
        toolkit.boxes.clear();
        Form1->Edit1->SetText(destination);
        copy();
        EXPECT_EQ(toolkit.boxes, std::vector{copyRefused});
    }
    // The first two targets are the source file itself, which a copy that emptied its target first
    // would destroy.
    EXPECT_EQ(readFile(replays() / "beta.w3g"), "beta replay");
}

TEST_F(CopyTest, AnExistingFileSpeltInAnotherCaseIsNotOverwritten) {
    writeFile(gameReplays() / "ALPHA.W3G", "already there");
    Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    selectFile("alpha.w3g");
    copy();

    EXPECT_EQ(toolkit.boxes, std::vector{copyRefused});
    EXPECT_EQ(readFile(gameReplays() / "ALPHA.W3G"), "already there");
    // Whether the file system tells the two names apart or not.
    std::vector<fs::path> names;
    // Listing the folder gives the names as stored; asking whether "alpha.w3g" exists would also
    // find "ALPHA.W3G" where case is ignored.
    for (const auto& entry : fs::directory_iterator(gameReplays()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<fs::path>{"ALPHA.W3G"}) << "no second file beside it";
}

}  // namespace
