// The list views on each toolkit: what a view shows of its list and what the user's input does,
// through the real widgets. The same tests run on Qt and on Win32 (ListViewDriver.h).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "forms/Design.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/FolderRead.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/CurrentFolder.h"
#include "tests/controls/ListViewDriver.h"
#include "tests/support/FakeToolkit.h"
#ifndef _WIN32
#include <filesystem>

#include "platform/system/Paths.h"
#include "tests/support/FileSystemFixtures.h"
#endif

namespace {

using Names = std::vector<std::string>;

Names operator+(Names names, const Names& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The main window's browsing controls, linked as its design links them.
class BrowsingForm : public TForm {
public:
    explicit BrowsingForm(TComponent* owner)
        : TForm(owner),
          Edit(design::place<TEdit>(this, this, "Edit", {140, 0, 129, 16})),
          Folders(design::place<TDirectoryListBox>(this, this, "Folders", {4, 16, 133, 85})),
          Files(design::place<TFileListBox>(this, this, "Files", {140, 16, 129, 85})),
          Drives(design::place<TDriveComboBox>(this, this, "Drives", {4, 107, 189, 19})) {
        SetClientSize(280, 130);
        Folders->SetBevelKind(TBevelKind::bkSoft);
        Folders->SetAccessibleName("Папки");
        Files->SetAccessibleName("Файлы");
        Files->SetItemHeight(13);
        Files->SetMask("*.w3g");
        Files->SetFileEdit(Edit);
        Folders->SetFileList(Files);
        Drives->SetDirList(Folders);
    }

    TEdit* Edit;
    TDirectoryListBox* Folders;
    TFileListBox* Files;
    TDriveComboBox* Drives;
};

// The scratch folder holds alpha.w3g, beta.w3g, Gamma.w3g, notes.txt and the folders Sub and
// Tools; the form shows it.
class ListViewContract : public testing::Test {
protected:
    ListViewContract() {
        for (const char* name : {"alpha.w3g", "beta.w3g", "Gamma.w3g", "notes.txt"})
            driver->writeFile(driver->folder() + '\\' + name);
        driver->makeFolder(driver->folder() + "\\Sub");
        driver->makeFolder(driver->folder() + "\\Tools");
        application->CreateForm(form);
    }

    // Shows the form on the scratch folder, both lists' rows read.
    void show(std::size_t files = 3) {
        form->Folders->SetDirectory(driver->folder());
        form->Show();
        ASSERT_TRUE(driver->runEventsUntil([&] {
            return driver->rowsShown(*form->Files).size() == files &&
                   driver->rowsShown(*form->Folders) == pathLevels() + Names{"Sub", "Tools"};
        }));
    }

    int levels() const { return static_cast<int>(pathLevels().size()); }
    Names pathLevels() const {
        Names names;
        for (const TDirectoryListBox::Item& item : form->Folders->Items())
            if (item.open) names.push_back(item.name);
        return names;
    }

    std::unique_ptr<ListViewDriver> driver = makeListViewDriver();
    testing_support::ScopedApplication application;
    BrowsingForm* form = nullptr;
};

TEST_F(ListViewContract, ViewsShowTheListsRowsAndSelection) {
    show();
    EXPECT_EQ(driver->rowsShown(*form->Folders), (pathLevels() + Names{"Sub", "Tools"}));
    EXPECT_EQ(driver->selectionShown(*form->Folders), levels() - 1) << "the current folder";
    EXPECT_EQ(driver->rowsShown(*form->Files), (Names{"alpha.w3g", "beta.w3g", "Gamma.w3g"}));
    EXPECT_EQ(driver->selectionShown(*form->Files), -1);
    EXPECT_EQ(driver->rowHeightShown(*form->Files), 13);
    EXPECT_EQ(driver->rowHeightShown(*form->Folders), 16);

    form->Files->SetItemIndex(2);
    EXPECT_EQ(driver->selectionShown(*form->Files), 2);
}

TEST_F(ListViewContract, AClickSelectsAndADoubleClickOpensAFolder) {
    show();
    driver->click(*form->Folders, levels());  // Sub
    EXPECT_EQ(form->Folders->ItemIndex(), levels());
    EXPECT_EQ(form->Folders->Directory(), driver->folder()) << "a click only selects";

    driver->doubleClick(*form->Folders, levels() + 1);  // Tools
    EXPECT_EQ(form->Folders->Directory(), driver->folder() + "\\Tools");
    EXPECT_EQ(form->Files->Directory(), driver->folder() + "\\Tools");
    EXPECT_TRUE(driver->runEventsUntil([&] { return driver->rowsShown(*form->Files).empty(); }));
}

TEST_F(ListViewContract, ClickingAFileFillsTheEdit) {
    show();
    driver->click(*form->Files, 1);
    EXPECT_EQ(form->Files->FileName(), driver->folder() + "\\beta.w3g");
    EXPECT_EQ(form->Edit->Text(), "beta.w3g");
    EXPECT_EQ(driver->selectionShown(*form->Files), 1);
}

// Keys go to the list: the first arrow selects the first row, type-ahead finds a name without
// regard to case, and Enter opens a folder.
TEST_F(ListViewContract, KeysMoveTheSelectionFindNamesAndOpenAFolder) {
    show();
    driver->press(*form->Files, ListKey::Down);
    EXPECT_EQ(form->Files->ItemIndex(), 0);
    EXPECT_EQ(form->Edit->Text(), "alpha.w3g");
    driver->press(*form->Files, ListKey::End);
    EXPECT_EQ(form->Files->ItemIndex(), 2);
    driver->type(*form->Files, "B");
    EXPECT_EQ(form->Files->ItemIndex(), 1);
    EXPECT_EQ(driver->selectionShown(*form->Files), 1);

    driver->press(*form->Folders, ListKey::Down);
    EXPECT_EQ(form->Folders->ItemIndex(), levels()) << "an arrow only selects";
    EXPECT_EQ(form->Folders->Directory(), driver->folder());
    driver->press(*form->Folders, ListKey::Enter);
    EXPECT_EQ(form->Folders->Directory(), driver->folder() + "\\Sub");
}

// Enter on the selected file is the window's to answer (the main window copies it).
TEST_F(ListViewContract, EnterOnTheSelectedFileRunsTheListsEnterEvent) {
    int entered = 0;
    form->Files->OnEnterFile = [&](TObject*) { ++entered; };
    show();
    driver->press(*form->Files, ListKey::Enter);
    EXPECT_EQ(entered, 0) << "nothing is selected";

    driver->click(*form->Files, 1);
    driver->press(*form->Files, ListKey::Enter);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(form->Files->FileName(), driver->folder() + "\\beta.w3g");
}

TEST_F(ListViewContract, ANameTheListCutsShowsWholeInATooltip) {
    const std::string longName = "TwistedMeadows 2v2 final, game three.txt";
    driver->writeFile(driver->folder() + '\\' + longName);
    form->Files->SetMask("*.txt");
    show(2);

    EXPECT_EQ(driver->tooltipOver(*form->Files, 1), longName);
    EXPECT_EQ(driver->tooltipOver(*form->Files, 0), "") << "a name that fits needs none";
    EXPECT_EQ(driver->tooltipOver(*form->Folders, levels()), "");
}

// A replay's row tells, under its name, what game it holds; a file that is no replay says so.
TEST_F(ListViewContract, AReplaysTooltipShowsItsDetailsUnderItsName) {
    driver->writeFile(driver->folder() + "\\game.w3g",
                      bytesOf(QUILLFEN_REPLAYS "/129_standard_129_obs.w3g"));
    show(4);

    EXPECT_EQ(driver->tooltipOver(*form->Files, 2),
              "game.w3g\n"
              "Версия: The Frozen Throne 1.29, сборка 6060\n"
              "Длительность: 13:17\n"
              "Карта: w3arena__twistedmeadows__v3\n"
              "Игроки: S.o.K.o.L, Stormhoof +4 наблюдателей");
    EXPECT_EQ(driver->tooltipOver(*form->Files, 0), "alpha.w3g\nНе удалось прочитать реплей");
}

// A screen reader reads each list by its name, each row by its text, and a replay's details as
// its row's description.
TEST_F(ListViewContract, AScreenReaderReadsTheRowsAndAReplaysDetails) {
    driver->writeFile(driver->folder() + "\\game.w3g",
                      bytesOf(QUILLFEN_REPLAYS "/200_2.0.2-LAN-bots.w3g"));
    show(4);

    EXPECT_EQ(driver->accessibleText(*form->Folders, -1).name, "Папки");
    EXPECT_EQ(driver->accessibleText(*form->Files, -1).name, "Файлы");
    const ListViewDriver::AccessibleText replay = driver->accessibleText(*form->Files, 2);
    EXPECT_EQ(replay.name, "game.w3g");
    EXPECT_EQ(replay.description,
              "Версия: The Frozen Throne 2.00, сборка 6115\n"
              "Длительность: 0:14\n"
              "Карта: (6)stromguarde\n"
              "Игроки: BogdanW3#1673\n"
              "Компьютеров: 2");
    const ListViewDriver::AccessibleText unreadable = driver->accessibleText(*form->Files, 0);
    EXPECT_EQ(unreadable.name, "alpha.w3g");
    EXPECT_EQ(unreadable.description, "Не удалось прочитать реплей");
    const ListViewDriver::AccessibleText folder = driver->accessibleText(*form->Folders, levels());
    EXPECT_EQ(folder.name, "Sub");
    EXPECT_EQ(folder.description, "");
}

#ifndef _WIN32
// Text from a file is its author's: markup in it shows as typed. No Windows name holds "<".
TEST_F(ListViewContract, MarkupInANameShowsAsTyped) {
    driver->writeFile(driver->folder() + "\\<img src=x><b>x.w3g");
    show(4);

    EXPECT_EQ(driver->tooltipOver(*form->Files, 0),
              "<img src=x><b>x.w3g\nНе удалось прочитать реплей");
}
#endif

TEST_F(ListViewContract, PickingADriveMovesTheListsAndTheSelectorShowsTheirDrive) {
    show();
    const std::vector<TDriveComboBox::Item>& drives = form->Drives->Items();
    ASSERT_GE(drives.size(), 1u);
    const int current = form->Drives->ItemIndex();
    EXPECT_EQ(driver->driveShown(*form->Drives), current);
    const int other = current == 0 && drives.size() > 1 ? 1 : 0;

    driver->pickDrive(*form->Drives, other);

    EXPECT_EQ(form->Drives->ItemIndex(), other);
    EXPECT_EQ(driver->driveShown(*form->Drives), other);
    EXPECT_EQ(form->Folders->Directory().front(),
              static_cast<char>(drives[other].letter - 'a' + 'A'));
}

#ifndef _WIN32
// A folder that another program deletes is left for its parent once the lists hear of it, and
// at once by F5. (Under Wine a folder deleted through the system stays on disk, and nothing
// tells of it, while a handle to it is open, the lists' own watches' among them; FolderPollTest
// shows the Windows build's lists leaving a deleted folder.)
class GoneFolderContract : public ListViewContract {
protected:
    void showSubThenDeleteIt() {
        show();
        form->Folders->OpenItem(levels());
        ASSERT_EQ(form->Folders->Directory(), sub());
        std::filesystem::remove(*sys::toHostPath(sub()));
    }
    bool parentShown() {
        return form->Folders->Directory() == driver->folder() &&
               form->Files->Directory() == driver->folder() &&
               driver->rowsShown(*form->Files) == Names{"alpha.w3g", "beta.w3g", "Gamma.w3g"} &&
               driver->rowsShown(*form->Folders) == pathLevels() + Names{"Tools"};
    }
    std::string sub() const { return driver->folder() + "\\Sub"; }
};

TEST_F(GoneFolderContract, AShownFolderDeletedIsLeftForItsParent) {
    showSubThenDeleteIt();
    EXPECT_TRUE(driver->runEventsUntil([&] { return parentShown(); }));
    EXPECT_EQ(driver->selectionShown(*form->Folders), levels() - 1);
}

TEST_F(GoneFolderContract, F5OnADeletedFolderLeavesItForItsParentAtOnce) {
    showSubThenDeleteIt();
    rereadFileControls(*form);
    EXPECT_EQ(form->Folders->Directory(), driver->folder());
    EXPECT_EQ(form->Files->Directory(), driver->folder());
    EXPECT_TRUE(driver->runEventsUntil([&] { return parentShown(); }));
}

// A removable drive taken out: the folder shown on it goes, and the lists go to the folder it
// was mounted on.
TEST_F(GoneFolderContract, AFolderOnAFileSystemUnmountedIsLeftForTheMountPoint) {
    show();
    const std::string stick = driver->folder() + "\\Stick";
    driver->makeFolder(stick);
    testing_support::Tmpfs tmpfs(*sys::toHostPath(stick), "size=1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.failure();
    driver->makeFolder(stick + "\\Replays");
    driver->writeFile(stick + "\\Replays\\match.w3g");
    form->Folders->SetDirectory(stick + "\\Replays");
    ASSERT_TRUE(driver->runEventsUntil(
        [&] { return driver->rowsShown(*form->Files) == Names{"match.w3g"}; }));
    ASSERT_TRUE(tmpfs.unmount());
    EXPECT_TRUE(driver->runEventsUntil([&] {
        return form->Folders->Directory() == stick && driver->rowsShown(*form->Files).empty();
    }));
}
#endif

// A window laid out as the main one: the browsing panel first in tab order though made after
// the destination's, two read-only fields, a button in two panels.
class KeysForm : public TForm {
public:
    explicit KeysForm(TComponent* owner) : TForm(owner) {
        SetClientSize(400, 200);
        auto* destination = design::placePanel(this, this, "Panel3", {0, 0, 392, 49});
        destination->SetTabOrder(1);
        Destination = design::placeReadOnlyField(this, destination, "Edit1", {8, 16, 310, 21});
        Choose = design::placeButton(this, destination, "SpeedButton1", {325, 16, 57, 21},
                                     "Выбрать");
        Choose->SetAccessKey("В");
        Choose->SetHint("Выбрать (Alt+В)");
        auto* browsing = design::placePanel(this, this, "Panel1", {0, 52, 277, 137});
        browsing->SetTabOrder(0);
        Folders = design::place<TDirectoryListBox>(this, browsing, "DirectoryListBox1",
                                                   {4, 16, 133, 85});
        Files = design::place<TFileListBox>(this, browsing, "FileListBox1", {140, 16, 129, 85});
        Files->SetTabOrder(1);
        Drives = design::place<TDriveComboBox>(this, browsing, "DriveComboBox1", {4, 107, 189, 19});
        Drives->SetTabOrder(2);
        Copy = design::placeButton(this, browsing, "SpeedButton3", {197, 106, 72, 22},
                                   "Копировать");
        Copy->SetAccessKey("К");
        Copy->SetHint("Копировать (Enter, Alt+К)");
        auto* name = design::placePanel(this, this, "Panel4", {280, 160, 112, 29});
        name->SetTabOrder(3);
        FileName = design::placeReadOnlyField(this, name, "Edit2", {4, 2, 100, 21});
        Folders->SetFileList(Files);
        Drives->SetDirList(Folders);
        Choose->OnClick = [this](TObject*) { ++chosen; };
        Copy->OnClick = [this](TObject*) { ++copied; };
    }

    TEdit* Destination;
    TSpeedButton* Choose;
    TDirectoryListBox* Folders;
    TFileListBox* Files;
    TDriveComboBox* Drives;
    TSpeedButton* Copy;
    TEdit* FileName;
    int chosen = 0, copied = 0;
};

// The window's keys, which its form decides whatever control has the focus.
class WindowKeysContract : public testing::Test {
protected:
    WindowKeysContract() { application->CreateForm(form); }

    // Shows the form, the focus on the first in tab order.
    void show() {
        form->Folders->SetDirectory(driver->folder());
        form->Show();
        ASSERT_TRUE(driver->runEventsUntil([&] { return driver->focused(*form) == form->Folders; }));
    }

    std::unique_ptr<ListViewDriver> driver = makeListViewDriver();
    testing_support::ScopedApplication application;
    KeysForm* form = nullptr;
};

TEST_F(WindowKeysContract, TabAndShiftTabGoRoundEveryTabStopInTabOrder) {
    show();
    for (const TControl* next : std::vector<const TControl*>{
             form->Files, form->Drives, form->Destination, form->FileName, form->Folders}) {
        driver->tab(*form, false);
        EXPECT_EQ(driver->focused(*form), next) << "Tab to " << next->Name;
    }
    driver->tab(*form, true);
    EXPECT_EQ(driver->focused(*form), form->FileName);
    driver->tab(*form, true);
    EXPECT_EQ(driver->focused(*form), form->Destination);
}

// A Latin layout types on the same keys the letters that the Russian one puts there.
TEST_F(WindowKeysContract, AltWithALetterClicksItsButtonOnARussianOrALatinLayout) {
    show();
    struct Typed {
        const char* character;
        int copied, chosen;
    };
    for (const Typed typed : {Typed{"к", 1, 0}, Typed{"К", 1, 0}, Typed{"r", 1, 0},
                              Typed{"R", 1, 0}, Typed{"в", 0, 1}, Typed{"d", 0, 1},
                              Typed{"л", 0, 0}, Typed{"x", 0, 0}}) {
        form->copied = form->chosen = 0;
        driver->altWith(*form, typed.character);
        EXPECT_EQ(form->copied, typed.copied) << "Alt+" << typed.character;
        EXPECT_EQ(form->chosen, typed.chosen) << "Alt+" << typed.character;
    }
    EXPECT_EQ(driver->focused(*form), form->Folders) << "a button never takes the focus";
    EXPECT_EQ(form->Folders->Directory(), driver->folder()) << "the list typed nothing";
}

TEST_F(WindowKeysContract, TheAccessKeysAreUnderlinedOnlyWhileAltIsHeld) {
    show();
    EXPECT_EQ(form->Copy->CaptionMarkup(), "Копировать");
    driver->holdAlt(*form, true);
    EXPECT_TRUE(form->AccessKeysShown());
    EXPECT_EQ(form->Copy->CaptionMarkup(), "&Копировать");
    EXPECT_EQ(form->Choose->CaptionMarkup(), "&Выбрать");
    driver->holdAlt(*form, false);
    EXPECT_FALSE(form->AccessKeysShown());
    EXPECT_EQ(form->Copy->CaptionMarkup(), "Копировать");
}

TEST_F(WindowKeysContract, EachButtonsTooltipNamesItsKeys) {
    show();
    EXPECT_EQ(driver->tooltipOf(*form->Copy), "Копировать (Enter, Alt+К)");
    EXPECT_EQ(driver->tooltipOf(*form->Choose), "Выбрать (Alt+В)");
}

TEST_F(WindowKeysContract, EscapeClosesAModalWindowWithoutClickingItsButton) {
    show();
    KeysForm* chooser = nullptr;
    application->CreateForm(chooser);
    driver->escapeSoon(*chooser);
    EXPECT_EQ(chooser->ShowModal(), mrCancel);
    EXPECT_FALSE(chooser->Visible());
    EXPECT_EQ(chooser->chosen, 0);
    EXPECT_TRUE(form->Visible());
}

// The folder read's contract (FolderRead.h), seen through each toolkit's views and event loop.
class FolderReadContract : public ListViewContract {
protected:
    void showWithPatience(std::chrono::milliseconds patience) {
        setReadPatience(patience);
        form->Show();
        ASSERT_TRUE(driver->runEventsUntil([&] { return !driver->rowsShown(*form->Folders).empty(); }));
    }
    ~FolderReadContract() override { setReadPatience(previous_); }

    std::chrono::milliseconds previous_ = readPatience();
};

// A small folder's rows are in the views when the change returns, before any event runs.
TEST_F(FolderReadContract, RowsReadWithinThePatienceShowFromTheFirstPaint) {
    showWithPatience(std::chrono::seconds(5));

    form->Folders->SetDirectory(driver->folder());

    EXPECT_EQ(driver->rowsShown(*form->Files), (Names{"alpha.w3g", "beta.w3g", "Gamma.w3g"}));
    EXPECT_EQ(driver->rowsShown(*form->Folders), (pathLevels() + Names{"Sub", "Tools"}));
}

// Rows the read does not bring within the patience come through the event loop, without the
// program's code asking for them. (Whether a view first asks before the read ends is the
// toolkit's timing; FileCtrlTest's LateRows shows the rows missing until then.)
TEST_F(FolderReadContract, RowsReadLaterComeThroughTheEventLoop) {
    showWithPatience(std::chrono::milliseconds(0));

    form->Folders->SetDirectory(driver->folder());

    EXPECT_TRUE(driver->runEventsUntil(
        [&] { return driver->rowsShown(*form->Files) == Names{"alpha.w3g", "beta.w3g", "Gamma.w3g"}; }));
    EXPECT_TRUE(driver->runEventsUntil(
        [&] { return driver->rowsShown(*form->Folders) == pathLevels() + Names{"Sub", "Tools"}; }));
}

TEST_F(FolderReadContract, TheProgramsCodeSeesTheNewFolderAtOnce) {
    showWithPatience(std::chrono::milliseconds(0));

    form->Folders->SetDirectory(driver->folder());
    form->Files->SetItemIndex(1);

    EXPECT_EQ(form->Files->FileName(), driver->folder() + "\\beta.w3g");
    EXPECT_EQ(driver->rowsShown(*form->Files), (Names{"alpha.w3g", "beta.w3g", "Gamma.w3g"}));
    EXPECT_EQ(driver->selectionShown(*form->Files), 1);
}

}  // namespace
