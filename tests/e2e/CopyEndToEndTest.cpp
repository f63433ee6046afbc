// The real quillfen binary on a bare X server with a window manager, used as a person would:
// windows found by title, clicks at the design's positions, keys through xdotool.
#include <gtest/gtest.h>

#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;

class CopyEndToEnd : public QuillfenSession {};

// The game (or anything else) saves into the replay folder while the program runs: the next
// copy sees that name in any case, and sees it gone once it is removed.
TEST_F(CopyEndToEnd, ANameSavedMeanwhileInAnotherCaseRefusesTheCopyUntilItGoes) {
    const std::string window = startAndWaitForMainWindow();
    clickFile(window, 0);
    clickCopy(window);
    ASSERT_TRUE(eventually([&] { return fs::exists(gameReplays() / "alpha.w3g"); }));
    testing_support::writeFile(gameReplays() / "BETA.W3G", "saved by the game");

    clickFile(window, 1);
    clickCopy(window);
    ASSERT_TRUE(answerMessageBox()) << "a copy onto a name taken in another case was let through";
    EXPECT_EQ(readFile(gameReplays() / "BETA.W3G"), "saved by the game");
    EXPECT_FALSE(fs::exists(gameReplays() / "beta.w3g"));

    fs::remove(gameReplays() / "BETA.W3G");
    clickCopy(window);
    ASSERT_TRUE(eventually([&] { return fs::exists(gameReplays() / "beta.w3g"); }));
    EXPECT_EQ(readFile(gameReplays() / "beta.w3g"), readFile(replays() / "beta.w3g"));
    EXPECT_FALSE(desktop().waitForWindow(messageBoxTitle, 1s)) << "a successful copy is silent";
}

TEST_F(CopyEndToEnd, ClosingTheChooserKeepsTheProgramAndClosingTheMainWindowEndsIt) {
    const std::string window = startAndWaitForMainWindow();
    clickChoose(window);
    const auto chooser = desktop().waitForWindow(chooserTitle);
    ASSERT_TRUE(chooser);
    desktop().close(*chooser);
    ASSERT_TRUE(desktop().waitUntilGone(chooserTitle));
    EXPECT_TRUE(program().running());

    desktop().close(window);
    EXPECT_EQ(program().waitForExit(patience), 0);
}
