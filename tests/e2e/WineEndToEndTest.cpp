// quillfen.exe under Wine, used as a person would: windows found by title, clicks at the
// design's positions, keys through xdotool; the results read from the prefix's drive C:.
#include <gtest/gtest.h>

#include "tests/e2e/WineSession.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using namespace e2e;

class WineEndToEnd : public WineSession {};

TEST_F(WineEndToEnd, TheChooserTakesAllInputUntilItsFolderIsPicked) {
    fs::create_directories(replays() / "Picked");
    const std::string window = startAndWaitForMainWindow();
    clickChoose(window);
    const auto chooser = desktop().waitForWindow(chooserTitle);
    ASSERT_TRUE(chooser) << "the chooser did not open";

    // A click on the main window, where the chooser does not cover it, leaves the chooser the
    // focused window.
    desktop().clickWithoutActivating(window, 330, 120);
    EXPECT_FALSE(eventually([&] { return desktop().activeWindow() != *chooser; }, 1s))
        << "the main window took the focus from the modal chooser";
    ASSERT_TRUE(desktop().findWindow(chooserTitle));

    // The chooser opens at the browsing folder: C:\, Replays, then its subfolder Picked.
    openChooserEntry(*chooser, 2);
    clickChooserSelect(*chooser);
    ASSERT_TRUE(desktop().waitUntilGone(chooserTitle));
    clickFile(window, 1);
    clickCopy(window);
    EXPECT_TRUE(eventually([&] { return fs::exists(replays() / "Picked" / "beta.w3g"); }));
    EXPECT_TRUE(program().running());
}

TEST_F(WineEndToEnd, ClosingSavesTheFourEntriesAndTheNextStartRestoresThem) {
    fs::create_directories(replays() / "Picked");
    std::string window = startAndWaitForMainWindow();
    ASSERT_TRUE(pickFolderInChooser(window, 2));  // C:\, Replays, Picked
    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(settingsText(),
              "[Form1]\r\n"
              "Edit1Text=C:\\Replays\\Picked\r\n"
              "FileListBox1Directory=C:\\Replays\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n"
              "[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n");

    // Started elsewhere, the program browses the saved folder and copies to the saved
    // destination rather than the game's.
    window = startAndWaitForMainWindow(driveC());
    clickFile(window, 0);
    clickCopy(window);
    EXPECT_TRUE(eventually([&] { return fs::exists(replays() / "Picked" / "alpha.w3g"); }));
    EXPECT_FALSE(fs::exists(gameReplays() / "alpha.w3g"));
}

TEST_F(WineEndToEnd, EndingTheWindowsSessionEndsTheProgramWithoutSavingTheSettings) {
    const std::string saved = "[Form1]\r\nEdit1Text=C:\\Somewhere\r\n";
    testing_support::writeFile(settingsFile(), saved);
    const std::string window = startAndWaitForMainWindow();
    openFolderEntry(window, 0);  // browse to C:\ so that a save would differ
    runCommand({"wine", "wineboot", "--end-session"}, wineEnvironment());
    EXPECT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(settingsText(), saved);
}
