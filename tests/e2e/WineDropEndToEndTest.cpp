// Replays dragged from a Linux file manager onto quillfen.exe under Wine, which hands the drop
// to the window as the system's file drop (WM_DROPFILES): the replays are copied, the other
// files left, silently.
#include <gtest/gtest.h>

#include "tests/e2e/FileDrag.h"
#include "tests/e2e/WineSession.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class WineDropEndToEnd : public WineSession {
protected:
    WineDropEndToEnd() {
        writeFile(downloads.path() / "LastReplay.w3g", "the last game");
        writeFile(downloads.path() / "readme.txt", "not a replay");
    }

    testing_support::TempFolder downloads;
};

TEST_F(WineDropEndToEnd, TheReplaysOfADropAreCopiedSilently) {
    const std::string window = startAndWaitForMainWindow();
    EXPECT_TRUE(
        dragFilesOnto(desktop(), window, 200, 100,
                      {downloads.path() / "LastReplay.w3g", downloads.path() / "readme.txt"}));

    ASSERT_TRUE(eventually([&] { return fs::exists(gameReplays() / "LastReplay.w3g"); }));
    EXPECT_EQ(readFile(gameReplays() / "LastReplay.w3g"), "the last game");
    EXPECT_FALSE(fs::exists(gameReplays() / "readme.txt"));
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a successful copy is silent";
}

// The system's file drop takes every drag; the files that are no replays are left, silently.
TEST_F(WineDropEndToEnd, ADropWithoutAReplayCopiesNothing) {
    const std::string window = startAndWaitForMainWindow();
    dragFilesOnto(desktop(), window, 200, 100, {downloads.path() / "readme.txt"});

    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 2s));
    EXPECT_TRUE(fs::is_empty(gameReplays()));
}

TEST_F(WineDropEndToEnd, ADropOntoATakenNameShowsTheRefusalOnce) {
    writeFile(gameReplays() / "lastreplay.W3G", "already there");
    writeFile(downloads.path() / "Second.w3g", "an earlier game");
    const std::string window = startAndWaitForMainWindow();
    EXPECT_TRUE(
        dragFilesOnto(desktop(), window, 200, 100,
                      {downloads.path() / "LastReplay.w3g", downloads.path() / "Second.w3g"}));

    ASSERT_TRUE(answerMessageBox()) << "the failed copy was not told";
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a second box";
    EXPECT_EQ(readFile(gameReplays() / "lastreplay.W3G"), "already there");
    EXPECT_EQ(readFile(gameReplays() / "Second.w3g"), "an earlier game");
}

}  // namespace
