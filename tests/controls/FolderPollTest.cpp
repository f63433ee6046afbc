// Lists whose folder the system won't watch follow it by looking again now and then. The fake
// toolkit's runDue() stands for the time between two looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/Forms.h"
#include "platform/system/Paths.h"
#include "tests/controls/WatchRefusal.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"

namespace {

namespace fs = std::filesystem;
using testing_support::writeFile;
using Names = std::vector<std::string>;

// A folder list with a file list tied to it, both owned by the form and laid on it. The tests move
// only the folder list: SetFileList is what makes the file list show the same folder, so a folder
// change reaches both through one call.
class BrowsingForm : public TForm {
public:
    explicit BrowsingForm(TComponent* owner)
        : TForm(owner),
          Folders(new TDirectoryListBox(this, this)),
          Files(new TFileListBox(this, this)) {
        Files->SetMask("*.w3g");
        Folders->SetFileList(Files);
    }

    TDirectoryListBox* Folders;
    TFileListBox* Files;
};

// The result is dereferenced unchecked, so hostPath must be one that has a Windows form. The
// fixture therefore calls this only after the fake host is installed.
std::string windowsPath(const fs::path& hostPath) { return *sys::toWindowsPath(hostPath.string()); }

// The folder Replays on drive C holds old.w3g and the folder Sub; the form shows it, with
// the system refusing every watch.
class FolderPollTest : public testing::TestWithParam<WatchRefusal> {
protected:
    FolderPollTest() {
        writeFile(shown() / "old.w3g", "old");
        fs::create_directories(shown() / "Sub");
        host.install();
        // The refusal has to be in force before the lists get their folder; otherwise they could
        // be given a watch and the tests would no longer exercise the repeated looks.
        GetParam().refuse(true);
        application->CreateForm(form);
        form->Folders->SetDirectory(windowsPath(shown()));
        form->Show();
    }
    // The refusal is undone after each test so that it does not carry over into the next one.
    ~FolderPollTest() override { GetParam().refuse(false); }

    fs::path shown() const { return host.driveC() / "Replays"; }

    // Looks as the toolkit's timer would, until `done` holds; false when it does not within a
    // few looks.
    bool looksUntil(const std::function<bool()>& done) {
        // The condition is tested before each look, so one that already holds costs none. One that
        // comes true with the third look ends the loop and is still seen by the return below.
        for (int look = 0; look < 3 && !done(); ++look) {
            for (const auto& task : toolkit.later)
                EXPECT_EQ(task.delay, FolderFollower::lookInterval);
            // With nothing left to run no later look can come, and the condition was false a
            // moment ago, so waiting on is pointless.
            if (toolkit.runDue() == 0) return false;
        }
        return done();
    }

    // Members go in reverse order, so the application and its forms are destroyed while the
    // toolkit and the host still exist.
    testing_support::FakeHost host;
    testing_support::FakeToolkit toolkit;
    testing_support::ScopedApplication application;
    BrowsingForm* form = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Refused, FolderPollTest, testing::ValuesIn(watchRefusals()),
                         [](const testing::TestParamInfo<WatchRefusal>& refusal) {
                             return std::string(refusal.param.name);
                         });

TEST_P(FolderPollTest, ListsPickUpFilesMadeAndRemovedWithinAFewLooks) {
    // Shows that the refusal took effect, so what follows cannot be the work of a watch.
    EXPECT_TRUE(toolkit.watched.empty());
    ASSERT_EQ(form->Files->Items(), Names{"old.w3g"});

    writeFile(shown() / "new.w3g", "new");
    fs::create_directories(shown() / "New");
    EXPECT_TRUE(looksUntil([&] {
        // New sorts before Sub, so Sub stays last and the count of four is what tells that New has
        // arrived.
        return form->Files->Items() == Names{"new.w3g", "old.w3g"} &&
               form->Folders->Items().back().name == "Sub" && form->Folders->Items().size() == 4;
    }));

    fs::remove(shown() / "old.w3g");
    EXPECT_TRUE(looksUntil([&] { return form->Files->Items() == Names{"new.w3g"}; }));
    EXPECT_EQ(form->Folders->Directory(), windowsPath(shown()));
}

TEST_P(FolderPollTest, AHiddenFormsListsLookAgainOnlyOnceItShows) {
    ASSERT_EQ(form->Files->Items(), Names{"old.w3g"});
    form->Close();
    writeFile(shown() / "new.w3g", "new");
    // Two rounds, so that a look which queues itself again while hidden gets the chance to run and
    // must still leave the list as it was.
    toolkit.runDue();
    toolkit.runDue();
    EXPECT_EQ(form->Files->Items(), Names{"old.w3g"});
    EXPECT_EQ(toolkit.later.size(), 2u) << "still looking";

    form->Show();
    EXPECT_TRUE(looksUntil([&] { return form->Files->Items() == Names{"new.w3g", "old.w3g"}; }));
}

TEST_P(FolderPollTest, AShownFolderDeletedIsLeftForItsParent) {
    form->Folders->SetDirectory(windowsPath(shown() / "Sub"));
    // This remove takes only an empty folder, which Sub is.
    fs::remove(shown() / "Sub");

    EXPECT_TRUE(looksUntil([&] { return form->Folders->Directory() == windowsPath(shown()); }));
    EXPECT_EQ(form->Files->Directory(), windowsPath(shown()));
    EXPECT_EQ(form->Files->Items(), Names{"old.w3g"});
}

TEST_P(FolderPollTest, F5OnADeletedFolderLeavesItForItsParentAtOnce) {
    form->Folders->SetDirectory(windowsPath(shown() / "Sub"));
    fs::remove(shown() / "Sub");

    // No queued look is run here, so the move to the parent can come only from the reread.
    rereadFileControls(*form);
    EXPECT_EQ(form->Folders->Directory(), windowsPath(shown()));
    EXPECT_EQ(form->Files->Directory(), windowsPath(shown()));
    EXPECT_EQ(form->Files->Items(), Names{"old.w3g"});
}

TEST_P(FolderPollTest, ListsThatGoStopLooking) {
    toolkit.runDue();
    ASSERT_EQ(toolkit.later.size(), 2u);
    application->DestroyComponents();
    // Whatever is still queued gets its turn after the lists are gone; it must not queue another
    // look.
    toolkit.runDue();
    EXPECT_TRUE(toolkit.later.empty());
}

}  // namespace
