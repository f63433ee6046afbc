// Files dropped on the main window: the replays among them are copied as "Копировать" copies
// the selected one, the rest are left, and one refusal tells of every copy that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/forms/FormsFixture.h"
#include "tests/support/TestNames.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class DropTest : public testing_support::FormsTest {
protected:
    // Gamma.W3G has its extension in capitals, and Folder.w3g is a folder whose name looks like a
    // replay's.
    DropTest() {
        writeFile(replays() / "Gamma.W3G", "gamma replay");
        fs::create_directories(replays() / "Folder.w3g");
        writeFile(outside.path() / "far.w3g", "on no drive");
        Form1->Edit1->SetText("C:\\Games\\Warcraft III\\replay\\");
    }

    // The dropped files as the system names them; a name that starts with "/" lies outside
    // every drive.
    std::vector<std::string> files(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        // The leading "/" is cut off because joining a path with an absolute one drops the left
        // side: "/far.w3g" must become far.w3g inside the outside folder, not a file in the
        // system's root.
        for (const std::string& name : names)
            paths.push_back(name.starts_with('/') ? (outside.path() / name.substr(1)).string()
                                                  : (replays() / name).string());
        return paths;
    }

    std::vector<std::string> copied() const { return host.gameReplayNames(); }

    testing_support::TempFolder outside;
    const Box copyRefused = message("Файл не скопированы");
};

struct DropCase {
    const char* name;
    std::vector<std::string> dropped;
    // What AcceptsDrop answers before the drop; it can be true although nothing is copied
    // afterwards, as for a missing file.
    bool accepted;  // at the pointer
    std::vector<std::string> copied;
    bool refused;  // the box shows, once
};

class Drops : public DropTest, public testing::WithParamInterface<DropCase> {};

TEST_P(Drops, CopyTheReplaysAmongThem) {
    // Put there for each case, so a dropped alpha.w3g meets a taken name. The cases leave it out
    // of `copied`, and the test adds it to the expected names.
    writeFile(gameReplays() / "ALPHA.W3G", "already there");
    const std::vector<std::string> dropped = files(GetParam().dropped);
    EXPECT_EQ(Form1->AcceptsDrop(dropped), GetParam().accepted);
    // Called even when the pointer refused the files: such a drop must copy nothing and show no
    // box.
    Form1->DropFiles(dropped);

    std::vector<std::string> expected = GetParam().copied;
    expected.push_back("ALPHA.W3G");
    // Sorting is by bytes, capitals first: ALPHA.W3G, Gamma.W3G, beta.w3g.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(copied(), expected);
    EXPECT_EQ(toolkit.boxes, GetParam().refused ? std::vector{copyRefused} : std::vector<Box>{});
    EXPECT_EQ(readFile(gameReplays() / "ALPHA.W3G"), "already there");
    EXPECT_EQ(Form1->Edit2->Text(), "*.w3g") << "a drop leaves the selection alone";
}

// In "Mixed", notes.txt and Folder.w3g are passed over without a refusal. In
// "ATakenNameInAnotherCase" alpha.w3g fails first and beta.w3g is still copied, so one failure
// does not end the drop. The missing gone.w3g counts as a replay by its name, so it is accepted
// and then refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    testing::Values(
        DropCase{"Mixed",
                 {"notes.txt", "beta.w3g", "Folder.w3g", "Gamma.W3G"},
                 true,
                 {"Gamma.W3G", "beta.w3g"},
                 false},
        DropCase{"OnlyTextFiles", {"notes.txt"}, false, {}, false},
        DropCase{"AFolder", {"Folder.w3g"}, false, {}, false},
        DropCase{"ATakenNameInAnotherCase", {"alpha.w3g", "beta.w3g"}, true, {"beta.w3g"}, true},
        DropCase{"AFileOnNoDrive", {"/far.w3g", "beta.w3g"}, true, {"beta.w3g"}, true},
        DropCase{"AMissingFile", {"gone.w3g"}, true, {}, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(DropTest, NoneIsTakenWhileTheChooserIsOpen) {
    const std::vector<std::string> dropped = files({"beta.w3g"});
    // Starts as true so that the test fails if the modal callback never runs.
    bool accepted = true;
    toolkit.whileModal = [&](TForm&) {
        accepted = Form1->AcceptsDrop(dropped);
        Form1->DropFiles(dropped);
    };
    Form1->SpeedButton1Click(Form1->SpeedButton1);

    EXPECT_FALSE(accepted);
    EXPECT_TRUE(copied().empty());
    EXPECT_TRUE(Form1->AcceptsDrop(dropped)) << "once the chooser is closed, drops are taken";
}

// Under "*.txt" the roles swap: notes.txt is copied and beta.w3g is left, so the mask decides and
// not a fixed extension.
TEST_F(DropTest, TheFileListsMaskDecidesWhatCounts) {
    Form1->FileListBox1->SetMask("*.txt");
    Form1->DropFiles(files({"notes.txt", "beta.w3g"}));

    EXPECT_EQ(copied(), std::vector<std::string>{"notes.txt"});
}

// An empty destination names no folder: nothing lands in the root of the current drive.
TEST_F(DropTest, AnEmptyOrBlankDestinationCopiesNothing) {
    for (const char* destination : {"", "   "}) {
        SCOPED_TRACE('"' + std::string(destination) + '"');
        toolkit.boxes.clear();
        Form1->Edit1->SetText(destination);
        Form1->DropFiles(files({"beta.w3g"}));
        EXPECT_EQ(toolkit.boxes, std::vector{copyRefused});
        EXPECT_FALSE(fs::exists(host.driveC() / "beta.w3g"));
        // Taken as a relative path, the blank text would name a folder of three spaces in the
        // replays folder.
        EXPECT_FALSE(fs::exists(replays() / "   " / "beta.w3g"));
    }
}

}  // namespace
