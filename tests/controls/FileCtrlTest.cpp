/*
 * Tests three linked browsing controls against folders on a fake host: a drive selector that moves
 * a folder list, which in turn moves a file list, which fills an edit with its mask or the
 * selected name. The process current folder is shared by the windows, so the tests also check how
 * one window's browsing alters where another one lands. Later fixtures add a fake toolkit, under
 * which views get their rows from background reads and the lists watch their folders; there a test
 * must run the posted tasks or signalled handles itself. The host is installed before the controls
 * are made, since they start at the process current folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/CurrentFolder.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"
#include "tests/support/WaitForSignal.h"

namespace {

using testing_support::FakeHost;
using testing_support::writeFile;
using Names = std::vector<std::string>;

// Drive C (drive_c) and drive D (a folder beside the fake home) with a few folders and replays;
// E is linked to a target that does not exist, so it is not present.
//   C:\Games\Replays holds a.w3g, B.w3g, notes.txt, .hidden.w3g and folders Sub and .cache
//   C:\Games\Other holds c.w3g
//   D: holds root.w3g and folders Data and Replays
class FileControlsTest : public ::testing::Test {
protected:
    // Builds the disk first and installs the host last, with C:\Games as the folder the controls
    // are to start in. Fixtures derived from this one may hold controls as members, because this
    // constructor has finished before those members are made.
    FileControlsTest() {
        const auto replays = host.driveC() / "Games" / "Replays";
        writeFile(replays / "a.w3g", "a");
        writeFile(replays / "B.w3g", "b");
        writeFile(replays / "notes.txt", "n");
        // Matches *.w3g, yet no list is to show it; .cache below plays the same part for the
        // folder list.
        writeFile(replays / ".hidden.w3g", "h");
        std::filesystem::create_directories(replays / "Sub");
        std::filesystem::create_directories(replays / ".cache");
        writeFile(host.driveC() / "Games" / "Other" / "c.w3g", "c");
        const auto driveD = host.root() / "d";
        std::filesystem::create_directories(driveD / "Data");
        std::filesystem::create_directories(driveD / "Replays");
        writeFile(driveD / "root.w3g", "r");
        host.linkDrive('d', driveD);
        host.linkDrive('e', host.root() / "missing");
        host.install(host.driveC() / "Games");
    }

    // Being in the base class, the host also outlives the controls that a derived fixture holds.
    FakeHost host;
};

template <typename Control>
std::unique_ptr<Control> make() {
    return std::make_unique<Control>(nullptr, nullptr);
}

// The main window's browsing controls, linked as its design links them.
struct MainBrowsing {
    // The mask is set before the edit is linked, and making the link fills the edit, so the edit
    // reads *.w3g as soon as this returns.
    MainBrowsing() {
        drives->SetDirList(folders.get());
        folders->SetFileList(files.get());
        files->SetMask("*.w3g");
        files->SetFileEdit(edit.get());
    }

    // Members go in reverse order, so the edit is freed first, while the file list is still linked
    // to it, and the folder list last. Each control therefore has to cope with a linked one that
    // goes before it.
    std::unique_ptr<TDirectoryListBox> folders = make<TDirectoryListBox>();
    std::unique_ptr<TFileListBox> files = make<TFileListBox>();
    std::unique_ptr<TDriveComboBox> drives = make<TDriveComboBox>();
    std::unique_ptr<TEdit> edit = make<TEdit>();
};

// The chooser's: a folder list with its drive selector and no file list.
struct ChooserBrowsing {
    ChooserBrowsing() { drives->SetDirList(folders.get()); }

    std::unique_ptr<TDirectoryListBox> folders = make<TDirectoryListBox>();
    std::unique_ptr<TDriveComboBox> drives = make<TDriveComboBox>();
};

// Names the instances of a table of cases after each case's own name.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& testCase) {
    // GoogleTest takes this as part of the test's name, so names within one table must be unique
    // and made of letters and digits.
    return testCase.param.name;
}

std::vector<std::string> folderNames(const TDirectoryListBox& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items()) names.push_back(item.name);
    return names;
}

TEST_F(FileControlsTest, ControlsStartAtTheProcessCurrentFolder) {
    MainBrowsing main;
    EXPECT_EQ(main.folders->Directory(), "C:\\Games");
    EXPECT_EQ(main.files->Directory(), "C:\\Games");
    EXPECT_EQ(main.drives->Drive(), 'c');
    EXPECT_EQ(main.files->FileName(), "");
}

TEST_F(FileControlsTest, DriveSelectorListsPresentDrivesInLetterOrder) {
    auto drives = make<TDriveComboBox>();
    std::vector<char> letters;
    for (const auto& item : drives->Items()) letters.push_back(item.letter);
    // The order is by letter, and E is left out since its link leads nowhere. Z is expected as
    // well, though this fixture links only D and E itself.
    EXPECT_EQ(letters, (std::vector<char>{'c', 'd', 'z'}));
    EXPECT_EQ(drives->Items()[0].text, "c: []");
    EXPECT_EQ(drives->ItemIndex(), 0);
}

TEST_F(FileControlsTest, FolderListShowsPathLevelsThenSortedSubfolders) {
    auto folders = make<TDirectoryListBox>();
    folders->SetDirectory("C:\\Games\\Replays");

    EXPECT_EQ(folderNames(*folders), (std::vector<std::string>{"C:\\", "Games", "Replays", "Sub"}));
    const auto& items = folders->Items();
    EXPECT_EQ(items[2].level, 2);
    EXPECT_TRUE(items[2].open);
    EXPECT_EQ(items[3].level, 3);
    EXPECT_FALSE(items[3].open);
    EXPECT_EQ(folders->ItemIndex(), 2) << "the current folder is selected";
    // A row's path joins the names of the levels above it. The root keeps its own separator, so
    // row 1 is C:\Games, with one backslash and not two.
    EXPECT_EQ(folders->ItemPath(0), "C:\\");
    EXPECT_EQ(folders->ItemPath(1), "C:\\Games");
    EXPECT_EQ(folders->ItemPath(3), "C:\\Games\\Replays\\Sub");

    folders->SetDirectory("C:\\Games");
    EXPECT_EQ(folderNames(*folders),
              (std::vector<std::string>{"C:\\", "Games", "Other", "Replays"}));
}

TEST_F(FileControlsTest, FolderListAtDriveRootHasOneLevel) {
    auto folders = make<TDirectoryListBox>();
    folders->SetDirectory("D:\\");
    EXPECT_EQ(folderNames(*folders), (std::vector<std::string>{"D:\\", "Data", "Replays"}));
    EXPECT_EQ(folders->ItemIndex(), 0);
    EXPECT_EQ(folders->ItemPath(1), "D:\\Data");
}

TEST_F(FileControlsTest, SingleClickSelectsAndOpeningMoves) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");

    // Row 3 is Sub, below C:\, Games and Replays.
    main.folders->SetItemIndex(3);
    EXPECT_EQ(main.folders->Directory(), "C:\\Games\\Replays") << "a selection is not a move";
    EXPECT_EQ(main.folders->ItemIndex(), 3);

    main.folders->OpenItem(3);
    EXPECT_EQ(main.folders->Directory(), "C:\\Games\\Replays\\Sub");
    EXPECT_EQ(main.files->Directory(), "C:\\Games\\Replays\\Sub");
    // The index is 3 again but for another reason: Sub was a picked subfolder before, and is now
    // the last path level, which the list selects as its current folder.
    EXPECT_EQ(main.folders->ItemIndex(), 3);

    main.folders->OpenItem(0);
    EXPECT_EQ(main.folders->Directory(), "C:\\");
}

// One call of SetDirectory on the main window's folder list. The value is what is asked for;
// folder and drive are where the lists and the selector must end up, which differs from the value
// when the folder or its drive is missing.
struct SetDirectoryCase {
    const char* name;
    std::optional<std::string> otherWindowAt;  // where the chooser browsed to first
    std::string value;
    std::string folder;
    // Stated apart from the folder because the two can differ: in the last two cases the lists
    // fall back to a folder on D while the main selector is still expected at c.
    char drive;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const SetDirectoryCase& c, std::ostream* out) { *out << c.name; }

class SetDirectoryTest : public FileControlsTest,
                         public ::testing::WithParamInterface<SetDirectoryCase> {};

TEST_P(SetDirectoryTest, MovesTheListsAndTheDriveSelector) {
    const SetDirectoryCase& c = GetParam();
    MainBrowsing main;
    ChooserBrowsing chooser;
    // The chooser moves after the main window is made, so the main lists still stand at C:\Games.
    // What has changed is the process current folder and drive D's current folder, the two places
    // a failed move may fall back to.
    if (c.otherWindowAt) chooser.folders->SetDirectory(*c.otherWindowAt);

    main.folders->SetDirectory(c.value);

    EXPECT_EQ(main.folders->Directory(), c.folder);
    EXPECT_EQ(main.files->Directory(), c.folder) << "the file list follows";
    EXPECT_EQ(main.drives->Drive(), c.drive);
}

// A missing folder on a present drive gives that drive's current folder: D:\Gone ends at D:\, or
// at D:\Data if the chooser went there first. For an absent drive the same path is tried on the
// process current drive, so E:\Replays becomes D:\Replays while the process is at D:\Data. If that
// path is missing too, the lists go to the process current folder. An empty value or another
// spelling of the same folder leaves them at C:\Games.
INSTANTIATE_TEST_SUITE_P(
    Values, SetDirectoryTest,
    ::testing::Values(
        SetDirectoryCase{"Empty", {}, "", "C:\\Games", 'c'},
        SetDirectoryCase{"SameFolder", {}, "C:\\Games", "C:\\Games", 'c'},
        SetDirectoryCase{"SameFolderOtherSpelling", {}, "c:\\GAMES\\", "C:\\Games", 'c'},
        SetDirectoryCase{"ExistingFolder", {}, "C:\\Games\\Replays", "C:\\Games\\Replays", 'c'},
        SetDirectoryCase{"FolderOnAnotherDrive", {}, "D:\\Data", "D:\\Data", 'd'},
        SetDirectoryCase{"DriveRootKeepsItsSeparator", {}, "D:\\", "D:\\", 'd'},
        SetDirectoryCase{"MissingFolderSameDrive", {}, "C:\\Gone", "C:\\Games", 'c'},
        SetDirectoryCase{"MissingFolderOnPresentDrive", {}, "D:\\Gone", "D:\\", 'd'},
        SetDirectoryCase{"MissingFolderGoesToTheDrivesCurrentFolder", "D:\\Data", "D:\\Gone",
                         "D:\\Data", 'd'},
        SetDirectoryCase{
            "AbsentDriveSamePathOnCurrentDrive", {}, "E:\\Games\\Other", "C:\\Games\\Other", 'c'},
        SetDirectoryCase{"AbsentDriveNoSuchPath", {}, "E:\\Nowhere", "C:\\Games", 'c'},
        SetDirectoryCase{"UnlinkedDriveLetterCountsAsAbsent",
                         {},
                         "Q:\\Games\\Replays",
                         "C:\\Games\\Replays",
                         'c'},
        SetDirectoryCase{"AbsentDriveGoesToTheProcessCurrentFolder", "D:\\Data", "E:\\Nowhere",
                         "D:\\Data", 'c'},
        SetDirectoryCase{"AbsentDriveSamePathOnTheProcessCurrentDrive", "D:\\Data", "E:\\Replays",
                         "D:\\Replays", 'c'}),
    caseName<SetDirectoryCase>);

TEST_F(FileControlsTest, PickingADriveSendsTheListsToItsCurrentFolder) {
    MainBrowsing main;
    // The letter is taken in either case and reported in lower case.
    main.drives->SetDrive('D');
    EXPECT_EQ(main.drives->Drive(), 'd');
    EXPECT_EQ(main.folders->Directory(), "D:\\");
    EXPECT_EQ(main.files->Directory(), "D:\\");

    main.folders->SetDirectory("D:\\Data");
    // Each drive remembers its own current folder. C's is still C:\Games from the start, since the
    // moves in between were on D, and going back to D finds D:\Data and not the root.
    main.drives->SetDrive('c');
    EXPECT_EQ(main.folders->Directory(), "C:\\Games") << "drive C's current folder";
    main.drives->SetDrive('d');
    EXPECT_EQ(main.folders->Directory(), "D:\\Data") << "drive D's current folder";
}

TEST_F(FileControlsTest, PickingAnUnlistedDriveChangesNothing) {
    MainBrowsing main;
    // E has a link but no target, so the selector has no entry for it and the pick is ignored.
    main.drives->SetDrive('e');
    EXPECT_EQ(main.drives->Drive(), 'c');
    EXPECT_EQ(main.folders->Directory(), "C:\\Games");
}

// A view that shows the entry the user picked is told to show the drive the lists are on.
TEST_F(FileControlsTest, APickTheListsCannotFollowLeavesTheSelectorAtTheirDrive) {
    MainBrowsing main;
    // The selector filled its entries when it was made, so D stays at index 1 although its folder
    // is now gone.
    std::filesystem::remove_all(host.root() / "d");
    struct SelectionView : ControlView {
        explicit SelectionView(const TDriveComboBox& control) : drives(control) {}
        void changed(ControlChange change) override {
            // Reads the index at the moment of the notice, as a real view would, so the test sees
            // what the view was told and not just the control's final state.
            if (change == ControlChange::Selection) shown = drives.ItemIndex();
        }
        const TDriveComboBox& drives;
        // No valid row, so the check for 0 below fails if the control never sends a selection
        // notice.
        int shown = -1;
    } view(*main.drives);
    main.drives->SetView(&view);

    main.drives->Pick(1);  // D, gone since the selector was made

    // The view is declared after the controls and so is destroyed before them; it is detached here
    // so that the selector does not keep a pointer to it.
    main.drives->SetView(nullptr);
    EXPECT_EQ(main.drives->Drive(), 'c');
    EXPECT_EQ(main.drives->ItemIndex(), 0);
    EXPECT_EQ(main.folders->Directory(), "C:\\Games");
    EXPECT_EQ(view.shown, 0) << "the view was last told to show drive C";
}

TEST_F(FileControlsTest, OpeningTheDriveRootOfAnotherDriveShowsThatDrive) {
    ChooserBrowsing chooser;
    chooser.folders->SetDirectory("D:\\Data");
    ASSERT_EQ(chooser.drives->Drive(), 'd');
    chooser.folders->OpenItem(0);
    EXPECT_EQ(chooser.folders->Directory(), "D:\\");
    EXPECT_EQ(chooser.drives->Drive(), 'd');
}

TEST_F(FileControlsTest, ProcessCurrentFolderFollowsEitherWindowsBrowsing) {
    MainBrowsing main;
    ChooserBrowsing chooser;

    main.folders->SetDirectory("C:\\Games\\Replays");
    EXPECT_EQ(sys::currentFolder(), "C:\\Games\\Replays");
    chooser.folders->SetDirectory("D:\\Data");
    EXPECT_EQ(sys::currentFolder(), "D:\\Data");
    // Row 1 of the main list is Games. Its rows still describe C:\Games\Replays, as the chooser's
    // move to D changed the process current folder but not this list.
    main.folders->OpenItem(1);
    EXPECT_EQ(sys::currentFolder(), "C:\\Games");
    // The chooser was on D, so this sends it to drive C's current folder, which the main window's
    // last move set to C:\Games.
    chooser.drives->SetDrive('c');
    EXPECT_EQ(sys::currentFolder(), "C:\\Games");

    auto files = make<TFileListBox>();
    files->SetDirectory("D:\\Replays");
    EXPECT_EQ(sys::currentFolder(), "D:\\Replays") << "a file list alone moves it too";
}

TEST_F(FileControlsTest, FileListShowsMatchingOrdinaryFilesSorted) {
    auto files = make<TFileListBox>();
    files->SetDirectory("C:\\Games\\Replays");
    // The order ignores case: a plain byte order would put B.w3g before a.w3g. The folder Sub and
    // the dot file are not listed.
    EXPECT_EQ(files->Items(), (std::vector<std::string>{"a.w3g", "B.w3g", "notes.txt"}));
    files->SetMask("*.w3g");
    EXPECT_EQ(files->Items(), (std::vector<std::string>{"a.w3g", "B.w3g"}));
}

TEST_F(FileControlsTest, FileNameJoinsFolderAndSelectedName) {
    auto files = make<TFileListBox>();
    files->SetDirectory("C:\\Games\\Replays");
    EXPECT_EQ(files->FileName(), "") << "nothing selected";
    files->SetItemIndex(1);
    EXPECT_EQ(files->FileName(), "C:\\Games\\Replays\\B.w3g");

    files->SetDirectory("D:\\");
    files->SetItemIndex(0);
    EXPECT_EQ(files->FileName(), "D:\\root.w3g") << "no second separator at a drive root";
}

TEST_F(FileControlsTest, EditShowsTheMaskOrTheSelectedName) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");
    EXPECT_EQ(main.edit->Text(), "*.w3g");

    main.files->SetItemIndex(0);
    EXPECT_EQ(main.edit->Text(), "a.w3g");
    // An index of -1 means nothing is selected, which brings the mask back into the edit.
    main.files->SetItemIndex(-1);
    EXPECT_EQ(main.edit->Text(), "*.w3g");

    auto edit = make<TEdit>();
    main.files->SetItemIndex(1);
    main.files->SetFileEdit(edit.get());
    EXPECT_EQ(edit->Text(), "B.w3g") << "making the link fills the edit";
    // A new mask lists the folder again and drops the selection of B.w3g, so the edit shows the
    // new mask.
    main.files->SetMask("*.txt");
    EXPECT_EQ(edit->Text(), "*.txt") << "new contents, nothing selected";
}

TEST_F(FileControlsTest, ChangeOfFolderClearsTheSelection) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");
    main.files->SetItemIndex(0);

    main.folders->SetDirectory("C:\\Games\\Other");
    EXPECT_EQ(main.files->ItemIndex(), -1);
    EXPECT_EQ(main.files->FileName(), "");
    EXPECT_EQ(main.edit->Text(), "*.w3g");
    EXPECT_EQ(main.files->Items(), (std::vector<std::string>{"c.w3g"}));
}

// One call of SetFileName. The fields after the value are what must hold afterwards; an empty
// fileName means nothing is selected, and then the edit is expected to show the mask.
struct SetFileNameCase {
    const char* name;
    std::string value;
    std::string folder;
    std::string mask;
    std::string fileName;
    std::string edit;
    char drive;
};

void PrintTo(const SetFileNameCase& c, std::ostream* out) { *out << c.name; }

// The main window starts at C:\Games\Replays with B.w3g selected.
class SetFileNameTest : public FileControlsTest,
                        public ::testing::WithParamInterface<SetFileNameCase> {};

TEST_P(SetFileNameTest, MovesTheListsSetsTheMaskOrSelects) {
    const SetFileNameCase& c = GetParam();
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");
    // Index 1 is B.w3g. Starting with a selection lets the cases tell a call that leaves it alone
    // from one that clears or replaces it.
    main.files->SetItemIndex(1);

    main.files->SetFileName(c.value);

    EXPECT_EQ(main.folders->Directory(), c.folder);
    EXPECT_EQ(main.files->Directory(), c.folder);
    EXPECT_EQ(main.files->Mask(), c.mask);
    EXPECT_EQ(main.files->FileName(), c.fileName);
    EXPECT_EQ(main.edit->Text(), c.edit);
    EXPECT_EQ(main.drives->Drive(), c.drive);
}

// Objects at namespace scope in one source file are initialized in the order they are written, so
// this one must stay above the next, which is built from it.
const std::string replays = "C:\\Games\\Replays";
const std::string selected = replays + "\\B.w3g";

// The value decides what the call does. A folder moves the lists, and the lists' own folder or a
// missing one keeps the selection. A wildcard becomes the mask and clears the selection. A file is
// selected; if the mask hides it, as *.w3g hides notes.txt, its name becomes the mask, which
// leaves it as the one file listed.
INSTANTIATE_TEST_SUITE_P(
    Values, SetFileNameTest,
    ::testing::Values(
        SetFileNameCase{"SameValue", selected, replays, "*.w3g", selected, "B.w3g", 'c'},
        SetFileNameCase{"ItsOwnFolderLeavesTheSelection", replays, replays, "*.w3g", selected,
                        "B.w3g", 'c'},
        SetFileNameCase{"AnotherFolder", "C:\\Games\\Other", "C:\\Games\\Other", "*.w3g", "",
                        "*.w3g", 'c'},
        SetFileNameCase{"FolderOnAnotherDrive", "D:\\Data", "D:\\Data", "*.w3g", "", "*.w3g", 'd'},
        SetFileNameCase{"MissingFolderSameDrive", "C:\\Gone", replays, "*.w3g", selected, "B.w3g",
                        'c'},
        SetFileNameCase{"Wildcard", "C:\\Games\\Other\\*.txt", "C:\\Games\\Other", "*.txt", "",
                        "*.txt", 'c'},
        SetFileNameCase{"WildcardInThisFolder", replays + "\\?.w3g", replays, "?.w3g", "", "?.w3g",
                        'c'},
        SetFileNameCase{"FileShownByTheMask", "C:\\Games\\Other\\c.w3g", "C:\\Games\\Other",
                        "*.w3g", "C:\\Games\\Other\\c.w3g", "c.w3g", 'c'},
        SetFileNameCase{"FileInThisFolder", replays + "\\a.w3g", replays, "*.w3g",
                        replays + "\\a.w3g", "a.w3g", 'c'},
        SetFileNameCase{"FileHiddenByTheMask", replays + "\\notes.txt", replays, "notes.txt",
                        replays + "\\notes.txt", "notes.txt", 'c'},
        SetFileNameCase{"FileAtADriveRoot", "D:\\root.w3g", "D:\\", "*.w3g", "D:\\root.w3g",
                        "root.w3g", 'd'}),
    caseName<SetFileNameCase>);

TEST_F(FileControlsTest, SetFileNameWithoutFolderListMovesTheFileListItself) {
    auto files = make<TFileListBox>();
    // With a folder list linked, the move would have to reach that list too; here the file list
    // changes its own folder, and the second call both moves it and selects the file.
    files->SetFileName("C:\\Games\\Other");
    EXPECT_EQ(files->Directory(), "C:\\Games\\Other");
    files->SetFileName("C:\\Games\\Replays\\a.w3g");
    EXPECT_EQ(files->FileName(), "C:\\Games\\Replays\\a.w3g");
}

TEST_F(FileControlsTest, LinksAreDroppedWhenEitherSideGoes) {
    MainBrowsing main;
    main.folders.reset();
    EXPECT_EQ(main.drives->DirList(), nullptr);
    // With no folder list left, picking a drive changes just the selector's own choice.
    main.drives->SetDrive('d');
    EXPECT_EQ(main.drives->Drive(), 'd');
    // The file list must also have forgotten the freed folder list, or this call would try to move
    // it.
    main.files->SetFileName("C:\\Games\\Other");
    EXPECT_EQ(main.files->Directory(), "C:\\Games\\Other");

    auto folders = make<TDirectoryListBox>();
    folders->SetFileList(main.files.get());
    main.files.reset();
    EXPECT_EQ(folders->FileList(), nullptr);
    folders->SetDirectory("D:\\Data");
    EXPECT_EQ(folders->Directory(), "D:\\Data");
}

TEST_F(FileControlsTest, AnEditFreedFirstIsNoLongerFilled) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");

    main.edit.reset();
    EXPECT_EQ(main.files->FileEdit(), nullptr);
    // Both calls would write to the edit if it were still linked: the first the name a.w3g, the
    // second the mask.
    main.files->SetItemIndex(0);
    main.folders->SetDirectory("C:\\Games\\Other");
    EXPECT_EQ(main.files->FileName(), "");

    auto edit = make<TEdit>();
    main.files->SetFileEdit(edit.get());
    EXPECT_EQ(edit->Text(), "*.w3g") << "a new link works as the first did";
}

TEST_F(FileControlsTest, RelinkingMovesTheLink) {
    MainBrowsing main;
    ChooserBrowsing chooser;
    // A folder list answers to one selector at a time. Linking the chooser's selector to the main
    // folder list takes it from the main selector, whose own link becomes null.
    chooser.drives->SetDirList(main.folders.get());
    EXPECT_EQ(main.drives->DirList(), nullptr);

    chooser.drives->SetDrive('d');
    EXPECT_EQ(main.folders->Directory(), "D:\\");
    EXPECT_EQ(main.drives->Drive(), 'c') << "no longer linked";
}

// A view as the toolkits' views are: it asks for the rows when it is made and when the
// contents change.
class RecordingView : public ControlView {
public:
    // The first rows are taken before the view is attached, so contentChanges does not count that
    // reading. Asking for them is also what starts a read of a list that has not been read yet.
    explicit RecordingView(TListControl& control) : control_(control), rows(shownRows()) {
        control_.SetView(this);
    }
    // Detaches from the control, so a view must be destroyed before the control it shows.
    ~RecordingView() override { control_.SetView(nullptr); }
    // Asks for the rows again inside the notice. After a change of folder this is the question
    // that starts the read; if the read is late, a second notice brings the view back here for the
    // full rows.
    void changed(ControlChange change) override {
        if (change != ControlChange::Contents) return;
        ++contentChanges;
        rows = shownRows();
    }

private:
    std::vector<std::string> shownRows() const {
        std::vector<std::string> shown;
        for (int row = 0; row < control_.RowCount(); ++row) shown.push_back(control_.Row(row).text);
        return shown;
    }

    // Must stay declared above rows: members are initialized in declaration order, and the first
    // value of rows is read through this reference.
    TListControl& control_;

public:
    std::vector<std::string> rows;
    int contentChanges = 0;
};

// How long a view waits for a read, for one test.
class ScopedReadPatience {
public:
    explicit ScopedReadPatience(std::chrono::milliseconds patience) {
        setReadPatience(patience);
    }
    ~ScopedReadPatience() { setReadPatience(previous_); }
    // A copy would restore the old patience when it went, while the first object was still meant
    // to hold the new one.
    ScopedReadPatience(const ScopedReadPatience&) = delete;
    ScopedReadPatience& operator=(const ScopedReadPatience&) = delete;

private:
    // Initialized before the constructor's body runs, so it holds the patience from before the
    // change. The setting is global, and without restoring it one test's patience would carry over
    // into the next.
    std::chrono::milliseconds previous_ = readPatience();
};

// With a toolkit, a list's folder is read on a worker thread when its view asks for the rows;
// rows not read within the patience come through the event loop, here the fake toolkit's
// posted tasks.
class BackgroundReadTest : public FileControlsTest {
protected:
    // Runs the posted tasks, as the event loop would, until `done` or a few seconds passed.
    bool runEventsUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            // With nothing posted, a short sleep gives the worker thread time to finish its read
            // instead of spinning here.
            if (toolkit.runPosted() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last tasks before the deadline still counts.
        return done();
    }

    // Runs the posted tasks until none has come for a while: the reads started have ended.
    void runEventsUntilQuiet() {
        auto quietSince = std::chrono::steady_clock::now();
        // Each batch of tasks starts the 100 ms anew, since a task may lead to another one.
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(100)) {
            if (toolkit.runPosted() > 0)
                quietSince = std::chrono::steady_clock::now();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before the controls, so it is in place when they are made and still there when they
    // are freed.
    testing_support::FakeToolkit toolkit;
    MainBrowsing main;
};

// A small folder: its rows are there as the change returns, and the read's end changes nothing.
TEST_F(BackgroundReadTest, RowsReadWithinThePatienceShowAtOnce) {
    // Far longer than reading four files takes, so the read ends while the view is still waiting
    // for it.
    const ScopedReadPatience patience(std::chrono::seconds(5));
    RecordingView folderView(*main.folders);
    RecordingView fileView(*main.files);

    main.folders->SetDirectory("C:\\Games\\Replays");

    EXPECT_EQ(folderView.rows, (Names{"C:\\", "Games", "Replays", "Sub"}));
    EXPECT_EQ(fileView.rows, (Names{"a.w3g", "B.w3g"}));
    // The counts so far are not fixed by the test; what matters is that the end of the read adds
    // no further notice.
    const int folderChanges = folderView.contentChanges;
    const int fileChanges = fileView.contentChanges;
    runEventsUntilQuiet();
    EXPECT_EQ(folderView.contentChanges, folderChanges);
    EXPECT_EQ(fileView.contentChanges, fileChanges);
}

// A big folder: the rows come later; the folder list shows its path meanwhile.
struct LateRowsCase {
    const char* name;
    bool folderView;
};

class LateRows : public BackgroundReadTest, public ::testing::WithParamInterface<LateRowsCase> {};

TEST_P(LateRows, ComeThroughTheEventLoop) {
    // With no patience at all a read counts as late at once, so even this small folder behaves
    // like a big one.
    const ScopedReadPatience patience(std::chrono::milliseconds(0));
    // The casts give both branches one type; the two list classes are different types and the
    // conditional would not compile without them.
    RecordingView view(GetParam().folderView ? static_cast<TListControl&>(*main.folders)
                                             : static_cast<TListControl&>(*main.files));

    main.folders->SetDirectory("C:\\Games\\Replays");

    const Names read =
        GetParam().folderView ? Names{"C:\\", "Games", "Replays", "Sub"} : Names{"a.w3g", "B.w3g"};
    // The path levels come from the folder's own name and need no read, so the folder list can
    // show three rows at once. The file list has nothing to show yet.
    const Names atOnce =
        GetParam().folderView ? Names{"C:\\", "Games", "Replays"} : Names{};
    EXPECT_EQ(view.rows, atOnce);
    // Row 2 is Replays, the current folder, selected before its subfolders are known.
    EXPECT_EQ(main.folders->SelectedRow(), 2);
    EXPECT_TRUE(runEventsUntil([&] { return view.rows == read; }));
    // Row 3 is Sub at level 3, so it is indented by three steps.
    EXPECT_EQ(main.folders->Row(3).indent, 3 * TDirectoryListBox::levelIndent);
    EXPECT_EQ(main.edit->Text(), "*.w3g");
}

INSTANTIATE_TEST_SUITE_P(Lists, LateRows,
                         ::testing::Values(LateRowsCase{"FolderList", true},
                                           LateRowsCase{"FileList", false}),
                         caseName<LateRowsCase>);

// The program's own code never sees a list half read: it waits for the read that runs.
TEST_F(BackgroundReadTest, ProgramCodeSeesTheNewFolderAtOnce) {
    const ScopedReadPatience patience(std::chrono::milliseconds(0));
    RecordingView fileView(*main.files);
    main.folders->SetDirectory("C:\\Games\\Replays");

    // No posted task has run yet. Items itself waits for the read and takes its names, and the
    // view is told of them in the same call, which the next check relies on.
    EXPECT_EQ(main.files->Items(), (Names{"a.w3g", "B.w3g"}));
    EXPECT_EQ(fileView.rows, (Names{"a.w3g", "B.w3g"})) << "the view hears of the names taken";
    main.files->SetItemIndex(1);
    EXPECT_EQ(main.files->FileName(), "C:\\Games\\Replays\\B.w3g");
    EXPECT_EQ(main.edit->Text(), "B.w3g");

    runEventsUntilQuiet();  // the read's own end changes nothing
    EXPECT_EQ(main.files->ItemIndex(), 1);
    EXPECT_EQ(fileView.rows, (Names{"a.w3g", "B.w3g"}));
}

TEST_F(BackgroundReadTest, AFolderLeftWhileItIsReadNeverShows) {
    const ScopedReadPatience patience(std::chrono::milliseconds(0));
    RecordingView fileView(*main.files);
    main.folders->SetDirectory("C:\\Games\\Replays");
    main.folders->SetDirectory("C:\\Games\\Other");

    EXPECT_TRUE(runEventsUntil([&] { return !fileView.rows.empty(); }));
    // Leaves time for the end of the first read to come through as well; if its names were still
    // accepted, a.w3g and B.w3g would replace c.w3g here.
    runEventsUntilQuiet();
    EXPECT_EQ(fileView.rows, (Names{"c.w3g"}));
    EXPECT_EQ(main.files->Items(), (Names{"c.w3g"}));
}

// Lists no view shows (a window not yet opened) read nothing until they are asked: a folder
// made meanwhile is among the rows when the view comes.
TEST_F(BackgroundReadTest, AListReadsWhenItsViewFirstAsks) {
    const ScopedReadPatience patience(std::chrono::seconds(5));
    main.folders->SetDirectory("C:\\Games\\Replays");
    EXPECT_EQ(toolkit.runPosted(), 0) << "no read ran";
    std::filesystem::create_directories(host.driveC() / "Games" / "Replays" / "Made later");

    const RecordingView folderView(*main.folders);

    // The new folder sorts before Sub. It would be missing if the list had read its folder already
    // when it was moved.
    EXPECT_EQ(folderView.rows, (Names{"C:\\", "Games", "Replays", "Made later", "Sub"}));
}

// A list that goes while its folder is read waits for the read, and its end finds nothing.
TEST_F(BackgroundReadTest, AListFreedDuringItsReadLeavesNothingBehind) {
    const ScopedReadPatience patience(std::chrono::milliseconds(0));
    auto files = make<TFileListBox>();
    {
        const RecordingView fileView(*files);
        // The attached view asks for rows at this change and so starts the read. The inner scope
        // then ends the view before its list is freed.
        files->SetDirectory("C:\\Games\\Replays");
    }
    files.reset();
    main.folders.reset();

    // There is no expectation to check: the test is that tasks posted by the read can run after
    // both lists are gone without reaching into them.
    runEventsUntilQuiet();
}


// The two linked lists read a folder they both come to show by one change once: what the disk
// gains after that read shows in neither list until it reads again.
struct SharedReadCase {
    const char* name;
    std::function<void(MainBrowsing&)> change;  // none: the lists as made, at start-up
    std::string folder;
    Names files;
    // Which list's question starts the shared read; the other list must then be served from it,
    // whichever way round.
    bool filesAskedFirst;
};

void PrintTo(const SharedReadCase& c, std::ostream* out) { *out << c.name; }

class SharedReadTest : public FileControlsTest,
                       public ::testing::WithParamInterface<SharedReadCase> {};

TEST_P(SharedReadTest, BothListsComeFromOneReadOfTheFolder) {
    const SharedReadCase& c = GetParam();
    MainBrowsing main;
    if (c.change) c.change(main);
    ASSERT_EQ(main.files->Directory(), c.folder);
    // Turns the folder into a path below the fake drive: C:\Games\Replays loses its first three
    // characters, and the separators are changed to give Games/Replays. A case's folder must
    // therefore be on drive C.
    std::string inDriveC = c.folder.substr(3);
    std::replace(inDriveC.begin(), inDriveC.end(), '\\', '/');
    const auto shown = host.driveC() / inDriveC;
    const auto subfoldersOf = [&] {
        Names names = folderNames(*main.folders);
        // Drops the path levels, up to and including the selected current folder. For C:\Games the
        // rows are C:\, Games, Other and Replays with index 1, so two are erased and Other and
        // Replays remain. This relies on no subfolder being selected.
        names.erase(names.begin(), names.begin() + main.folders->ItemIndex() + 1);
        return names;
    };

    if (c.filesAskedFirst)
        main.files->Items();
    else
        main.folders->Items();
    // One file of each kind, so that one of them matches whichever mask the case uses. The leading
    // 0 sorts them, and the folder made below, ahead of the names already there.
    writeFile(shown / "0 late.w3g", "0");
    writeFile(shown / "0 late.txt", "0");
    std::filesystem::create_directories(shown / "0 Late");
    EXPECT_EQ(main.files->Items(), c.files) << "no second read";
    const Names subfolders = subfoldersOf();
    EXPECT_EQ(std::count(subfolders.begin(), subfolders.end(), "0 Late"), 0) << "no second read";

    // An update asks for a fresh read, which shows that the new entries were on the disk all along
    // and were absent above because no second read took place.
    main.files->Update();
    main.folders->Update();
    EXPECT_TRUE(main.files->Items().front().starts_with("0 late"));
    EXPECT_EQ(subfoldersOf().front(), "0 Late");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SharedReadTest,
    ::testing::Values(SharedReadCase{"StartUp", {}, "C:\\Games", {}, true},
                      SharedReadCase{"StartUpFolderListAskedFirst", {}, "C:\\Games", {}, false},
                      SharedReadCase{"LinkedOnlyOnceTheMaskIsSet",
                                     [](MainBrowsing& main) {
                                         // Unlinked while the mask changes, the file list goes its
                                         // own way for a moment; once linked again, the two must
                                         // still share one read. The expected names are empty as
                                         // C:\Games holds folders alone.
                                         main.folders->SetFileList(nullptr);
                                         main.files->SetMask("*.*");
                                         main.folders->SetFileList(main.files.get());
                                     },
                                     "C:\\Games",
                                     {},
                                     false},
                      SharedReadCase{"MoveOfTheFolderList",
                                     [](MainBrowsing& main) {
                                         main.folders->SetDirectory("C:\\Games\\Replays");
                                     },
                                     "C:\\Games\\Replays",
                                     {"a.w3g", "B.w3g"},
                                     true},
                      SharedReadCase{"OpeningASubfolder",
                                     [](MainBrowsing& main) { main.folders->OpenItem(3); },
                                     "C:\\Games\\Replays",
                                     {"a.w3g", "B.w3g"},
                                     false},
                      SharedReadCase{"FileNameWithANewMask",
                                     [](MainBrowsing& main) {
                                         // One call changes both the folder and the mask and moves
                                         // the folder list along, and still must cost one read.
                                         main.files->SetFileName("C:\\Games\\Replays\\*.txt");
                                     },
                                     "C:\\Games\\Replays",
                                     {"notes.txt"},
                                     true}),
    caseName<SharedReadCase>);

// Reading again, by F5 or because the folder changed, keeps what the player picked by name.
TEST_F(FileControlsTest, UpdateReadsTheFolderAgainKeepingTheSelectionByName) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");
    main.files->SetItemIndex(1);    // B.w3g
    main.folders->SetItemIndex(3);  // Sub
    const auto shown = host.driveC() / "Games" / "Replays";
    writeFile(shown / "0 first.w3g", "0");
    std::filesystem::create_directories(shown / "New");

    main.files->Update();
    main.folders->Update();

    EXPECT_EQ(main.files->Items(), (Names{"0 first.w3g", "a.w3g", "B.w3g"}));
    // The new file sorts first and pushes B.w3g from index 1 to 2. Keeping the old index would
    // have selected a.w3g.
    EXPECT_EQ(main.files->ItemIndex(), 2);
    EXPECT_EQ(main.files->FileName(), "C:\\Games\\Replays\\B.w3g");
    EXPECT_EQ(main.edit->Text(), "B.w3g");
    ASSERT_EQ(main.folders->Items().size(), 5u);
    EXPECT_EQ(main.folders->Items()[3].name, "New");
    EXPECT_EQ(main.folders->ItemIndex(), 4) << "Sub, found again by its name";

    // With the picked entries deleted there is no name left to find again: the file list falls
    // back to no selection, the folder list to its current folder.
    std::filesystem::remove(shown / "B.w3g");
    std::filesystem::remove_all(shown / "Sub");
    main.files->Update();
    main.folders->Update();

    EXPECT_EQ(main.files->Items(), (Names{"0 first.w3g", "a.w3g"}));
    EXPECT_EQ(main.files->ItemIndex(), -1);
    EXPECT_EQ(main.files->FileName(), "");
    EXPECT_EQ(main.edit->Text(), "*.w3g");
    EXPECT_EQ(main.folders->ItemIndex(), 2) << "the current folder, once Sub is gone";
}

// The lists watch their folders through the toolkit, whose event loop a fake one plays here:
// it runs a watched handle's handler once the system has signalled the handle.
class FollowingTheDisk : public FileControlsTest {
protected:
    // Runs the watched handles' handlers as they are signalled until `done` holds; false
    // when it does not within two seconds.
    bool runEventsUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::vector<WaitHandle> signalled;
            // Waits up to 10 ms on each handle, which also keeps the outer loop from spinning. The
            // signalled handles are gathered first and handled after this loop, since a handler
            // may change the set of watched handles while it is being walked.
            for (const auto& [handle, handler] : toolkit.watched)
                if (testing_support::waitForSignal(handle, std::chrono::milliseconds(10)))
                    signalled.push_back(handle);
            for (const WaitHandle handle : signalled) toolkit.signal(handle);
        }
        return true;
    }

    // Outlives the controls, which the tests make as locals.
    testing_support::FakeToolkit toolkit;
};

TEST_F(FollowingTheDisk, FilesAndFoldersMadeOrDeletedShowWithoutLeavingTheFolder) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");
    main.files->SetItemIndex(1);  // B.w3g
    EXPECT_EQ(toolkit.watched.size(), 2u) << "one watch for each list";
    const auto shown = host.driveC() / "Games" / "Replays";

    writeFile(shown / "0 saved.w3g", "0");
    std::filesystem::create_directories(shown / "New");
    // Three files are 0 saved.w3g, a.w3g and B.w3g; five rows are the three path levels with New
    // and Sub. Both lists have to catch up, each through its own watch.
    EXPECT_TRUE(runEventsUntil(
        [&] { return main.files->Items().size() == 3 && main.folders->Items().size() == 5; }));
    EXPECT_EQ(main.files->Items().front(), "0 saved.w3g");
    EXPECT_EQ(main.files->FileName(), "C:\\Games\\Replays\\B.w3g");
    EXPECT_EQ(main.edit->Text(), "B.w3g");

    // Deleting a file listed before the selected one shifts the indexes, so the check on the name
    // shows that the selection went with B.w3g.
    std::filesystem::remove(shown / "a.w3g");
    EXPECT_TRUE(runEventsUntil([&] { return main.files->Items().size() == 2; }));
    EXPECT_EQ(main.files->FileName(), "C:\\Games\\Replays\\B.w3g");
    EXPECT_EQ(main.folders->Directory(), "C:\\Games\\Replays");
}

TEST_F(FollowingTheDisk, AListWatchesOnlyTheFolderItShows) {
    MainBrowsing main;
    main.folders->SetDirectory("C:\\Games\\Replays");
    main.folders->SetDirectory("C:\\Games\\Other");
    // Each move must end the watch on the folder left behind; otherwise the handles of C:\Games
    // and Replays would still be counted here.
    EXPECT_EQ(toolkit.watched.size(), 2u);
    main.files.reset();
    main.folders.reset();
    EXPECT_TRUE(toolkit.watched.empty()) << "a list that goes stops watching";
}

}  // namespace
