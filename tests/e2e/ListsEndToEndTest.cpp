// The lists follow the disk: a replay saved into the shown folder appears, a deleted one goes,
// the selected file stays selected by its name, and a shown folder deleted is left for its
// parent. What a list shows is read back the way a
// player would: by clicking a row and copying what it selects.
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::writeFile;

class ListsEndToEnd : public QuillfenSession {
protected:
    // Longer than a burst takes to settle and the list to be read again.
    static void letTheListFollow() { std::this_thread::sleep_for(700ms); }

    // Copies what the row selects into the game's folder; true when `name` arrived there.
    bool rowCopies(const std::string& window, int row, const std::string& name) {
        clickFile(window, row);
        clickCopy(window);
        return eventually([&] { return fs::exists(gameReplays() / name); }, 5s);
    }

    // Where the screenshots go, beside the test run, to be looked at.
    static fs::path screenshot(const std::string& name) {
        return fs::current_path() / ("lists-" + name + ".png");
    }
};

TEST_F(ListsEndToEnd, AReplaySavedOrDeletedInTheShownFolderShowsOrGoesAndTheSelectionStays) {
    const std::string window = startAndWaitForMainWindow();
    clickFile(window, 1);  // beta.w3g
    writeFile(replays() / "0 saved.w3g", "saved replay");
    letTheListFollow();
    desktop().screenshot(screenshot("saved"));

    clickCopy(window);
    EXPECT_TRUE(eventually([&] { return fs::exists(gameReplays() / "beta.w3g"); }, 5s))
        << "the selection did not stay on beta.w3g";
    EXPECT_TRUE(rowCopies(window, 0, "0 saved.w3g")) << "the saved replay is not the first row";

    fs::remove(replays() / "0 saved.w3g");
    letTheListFollow();
    desktop().screenshot(screenshot("deleted"));
    EXPECT_TRUE(rowCopies(window, 0, "alpha.w3g")) << "the deleted replay still takes a row";
    EXPECT_FALSE(desktop().findWindow(messageBoxTitle));
}

// The screen changes once the lists have left the deleted folder; the settings written at the
// close tell where they went.
TEST_F(ListsEndToEnd, AShownFolderDeletedIsLeftForItsParent) {
    writeFile(replays() / "Sub" / "sub.w3g", "sub replay");
    const std::string window = startAndWaitForMainWindow(replays() / "Sub");
    const fs::path before = screenshot("sub-shown");
    desktop().screenshot(before);
    const std::string shown = testing_support::readFile(before);

    fs::remove_all(replays() / "Sub");
    const fs::path after = screenshot("sub-deleted");
    EXPECT_TRUE(eventually([&] {
        desktop().screenshot(after);
        return testing_support::readFile(after) != shown;
    }));

    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    EXPECT_NE(settingsText().find("DirectoryListBox1Directory=C:\\Replays\r\n"), std::string::npos)
        << settingsText();
    EXPECT_NE(settingsText().find("FileListBox1Directory=C:\\Replays\r\n"), std::string::npos);
}

