// The settings file across runs of the real program: what one run saves at close the next
// restores; a close that can't save keeps the window; an ending without a close saves nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/system/ProfileFile.h"
#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

class SettingsEndToEnd : public QuillfenSession {};

TEST_F(SettingsEndToEnd, ASecondRunRestoresWhatTheFirstSaved) {
    fs::create_directories(replays() / "Picked");
    std::string window = startAndWaitForMainWindow();
    ASSERT_TRUE(pickFolderInChooser(window, 2));  // C:\, Replays, Picked
    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(readFile(settingsFile()),
              "[Form1]\r\n"
              "Edit1Text=C:\\Replays\\Picked\r\n"
              "FileListBox1Directory=C:\\Replays\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n"
              "\r\n"
              "[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n");

    // Started elsewhere, the program browses the saved folder and copies to the saved
    // destination rather than the game's.
    window = startAndWaitForMainWindow(host().driveC());
    clickFile(window, 0);
    clickCopy(window);
    EXPECT_TRUE(eventually([&] { return fs::exists(replays() / "Picked" / "alpha.w3g"); }));
    EXPECT_FALSE(fs::exists(gameReplays() / "alpha.w3g"));
}

// FIFOs where the settings file and the registry should be: the window comes up and answers,
// the settings read as absent, and a close can't save into a FIFO until a file takes its place.
TEST_F(SettingsEndToEnd, FifosInPlaceOfTheSettingsFileAndTheHiveNeverHangIt) {
    ASSERT_EQ(::mkfifo(settingsFile().c_str(), 0644), 0);
    fs::remove(host().userHive());
    ASSERT_EQ(::mkfifo(host().userHive().c_str(), 0644), 0);
    const std::string window = startAndWaitForMainWindow();
    desktop().close(window);
    const auto box = desktop().waitForWindow(messageBoxTitle);
    ASSERT_TRUE(box) << "no error box: the close hung or saved into the FIFO";
    desktop().key(*box, "Return");
    ASSERT_TRUE(desktop().waitUntilGone(messageBoxTitle));
    EXPECT_TRUE(program().running());

    fs::remove(settingsFile());
    desktop().close(window);
    EXPECT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(sys::readProfileString(settingsFile().string(), "Form1", "Edit1Text", ""),
              "\\replay\\");
}

TEST_F(SettingsEndToEnd, EndingWithoutACloseLeavesTheSettingsUntouched) {
    const std::string saved = "[Form1]\r\nEdit1Text=C:\\Somewhere\r\n";
    writeFile(settingsFile(), saved);
    const std::string window = startAndWaitForMainWindow();
    openFolderEntry(window, 0);  // browse to C:\ so that a save would differ
    program().signal(SIGTERM);
    EXPECT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(readFile(settingsFile()), saved);
}
