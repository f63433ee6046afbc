// Replays dragged from a file manager onto the real program's main window: the drag is taken
// as a copy when it holds a replay, refused at the pointer when it holds none, and the drop
// copies the replays into the destination, silently.
#include <gtest/gtest.h>

#include "tests/e2e/FileDrag.h"
#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class DropEndToEnd : public QuillfenSession {
protected:
    DropEndToEnd() {
        writeFile(downloads() / "LastReplay.w3g", "the last game");
        writeFile(downloads() / "readme.txt", "not a replay");
    }

    fs::path downloads() const { return host().home() / "Downloads"; }

    // Where the screenshots go, beside the test run, to be looked at.
    static fs::path screenshot(const std::string& name) {
        return fs::current_path() / ("drop-" + name + ".png");
    }
};

TEST_F(DropEndToEnd, TheReplaysOfADropAreCopiedSilently) {
    const std::string window = startAndWaitForMainWindow();
    // Over the file list, and over the read-only destination field.
    const std::optional<bool> taken = dragFilesOnto(
        desktop(), window, 200, 100, {downloads() / "LastReplay.w3g", downloads() / "readme.txt"},
        [&] { desktop().screenshot(screenshot("over-main-window")); });
    ASSERT_EQ(taken, true) << "the drag was not taken as a copy";

    ASSERT_TRUE(eventually([&] { return fs::exists(gameReplays() / "LastReplay.w3g"); }));
    EXPECT_EQ(readFile(gameReplays() / "LastReplay.w3g"), "the last game");
    EXPECT_FALSE(fs::exists(gameReplays() / "readme.txt"));
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a successful copy is silent";

    writeFile(downloads() / "Second.w3g", "an earlier game");
    EXPECT_EQ(dragFilesOnto(desktop(), window, 150, 28, {downloads() / "Second.w3g"}), true)
        << "over the destination field";
    EXPECT_TRUE(eventually([&] { return fs::exists(gameReplays() / "Second.w3g"); }));
}

TEST_F(DropEndToEnd, ADragWithoutAReplayIsRefusedAtThePointer) {
    const std::string window = startAndWaitForMainWindow();
    EXPECT_EQ(dragFilesOnto(desktop(), window, 200, 100, {downloads() / "readme.txt"}), false);
    EXPECT_TRUE(fs::is_empty(gameReplays()));
}

TEST_F(DropEndToEnd, ADropOntoATakenNameShowsTheRefusalOnce) {
    writeFile(gameReplays() / "lastreplay.W3G", "already there");
    writeFile(downloads() / "Second.w3g", "an earlier game");
    const std::string window = startAndWaitForMainWindow();
    EXPECT_EQ(dragFilesOnto(desktop(), window, 200, 100,
                            {downloads() / "LastReplay.w3g", downloads() / "Second.w3g"}),
              true);

    ASSERT_TRUE(answerMessageBox()) << "the failed copy was not told";
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a second box";
    EXPECT_EQ(readFile(gameReplays() / "lastreplay.W3G"), "already there");
    EXPECT_EQ(readFile(gameReplays() / "Second.w3g"), "an earlier game");
}

}  // namespace
