/*
 * Tests that a folder watch reports names that come and go in a folder, and reports a burst of
 * them once. Each test makes the watch first, then changes the folder through host paths, and
 * counts the reports with changesWithin, which waits on the handle and then asks takeChanges.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/system/FolderWatch.h"
#include "tests/support/FakeHost.h"
#include "tests/support/WaitForSignal.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::FakeHost;
using testing_support::writeFile;

namespace {

// C:\Replays holds old.w3g, watched.
class FolderWatchTest : public ::testing::Test {
protected:
    FolderWatchTest() {
        host_.install();
        writeFile(folder() / "old.w3g", "old");
    }

    fs::path folder() const { return host_.driveC() / "Replays"; }

    // How many times the watch tells of a change within `span`, waiting on its handle as an
    // event loop does.
    static int changesWithin(sys::FolderWatch& watch, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        int changes = 0;
        for (auto now = std::chrono::steady_clock::now(); now < end;
             now = std::chrono::steady_clock::now()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
            // The cast rounds down, so with under a millisecond left the wait would be zero and
            // the loop would spin; the added 1ms prevents that. A signal counts only if
            // takeChanges confirms it.
            if (testing_support::waitForSignal(watch.handle(), left + 1ms) && watch.takeChanges())
                ++changes;
        }
        return changes;
    }

    FakeHost host_;
};

TEST_F(FolderWatchTest, TellsOfAFileMadeThenOfOneDeleted) {
    sys::FolderWatch watch("C:\\Replays");
    ASSERT_NE(watch.handle(), sys::FolderWatch::noHandle);
    EXPECT_FALSE(watch.takeChanges());

    writeFile(folder() / "new.w3g", "new");
    // The count runs for the whole span, so a second report of the same file would fail the test.
    EXPECT_EQ(changesWithin(watch, 400ms), 1);
    fs::remove(folder() / "old.w3g");
    EXPECT_EQ(changesWithin(watch, 400ms), 1);
}

TEST_F(FolderWatchTest, TellsOfABurstOnce) {
    sys::FolderWatch watch("C:\\Replays");
    // Nothing is taken from the watch until all the changes are made, so they must merge into one
    // report.
    for (int i = 0; i < 20; ++i) writeFile(folder() / ("copy" + std::to_string(i) + ".w3g"), "x");
    fs::rename(folder() / "old.w3g", folder() / "renamed.w3g");
    fs::create_directory(folder() / "Sub");
    fs::remove(folder() / "copy3.w3g");
    EXPECT_EQ(changesWithin(watch, 400ms), 1);
}

TEST_F(FolderWatchTest, WritingIntoAFileChangesNoName) {
    sys::FolderWatch watch("C:\\Replays");
    // The file already exists, so its content changes but the folder's set of names does not.
    writeFile(folder() / "old.w3g", "longer content");
    EXPECT_EQ(changesWithin(watch, 300ms), 0);
}

TEST_F(FolderWatchTest, TellsOfTheFolderGone) {
    sys::FolderWatch watch("C:\\Replays");
    fs::remove_all(folder());
    EXPECT_EQ(changesWithin(watch, 400ms), 1);
}

TEST_F(FolderWatchTest, AFolderThatIsNotThereIsNotWatched) {
    sys::FolderWatch watch("C:\\Gone");
    EXPECT_EQ(watch.handle(), sys::FolderWatch::noHandle);
    EXPECT_FALSE(watch.takeChanges());
}

}  // namespace
