// The settings file across runs of the real program: what one run saves at close the next
// restores; a close that can't save keeps the window once; an ending without a close saves
// nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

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
    // The lists go to the saved folder once the window is up; a click that comes before its
    // files show (as under ThreadSanitizer) selects nothing, and the copy's error box is answered
    // and the click made again, as a person would.
    window = startAndWaitForMainWindow(host().driveC());
    const auto copied = [&] { return fs::exists(replays() / "Picked" / "alpha.w3g"); };
    for (int attempt = 0; attempt < 5 && !copied(); ++attempt) {
        clickFile(window, 0);
        clickCopy(window);
        if (!eventually(copied, std::chrono::seconds(2))) answerMessageBox();
    }
    EXPECT_TRUE(copied());
    EXPECT_FALSE(fs::exists(gameReplays() / "alpha.w3g"));
}

// Another program keeps a lock on the Windows folder (flock(1) on it) while Quillfen starts and
// closes: the window comes up and answers, and a close shows the settings file's error after
// the save's five seconds, leaving the window open; the second close ends the program.
TEST_F(SettingsEndToEnd, AForeignLockOnTheWindowsFolderNeverFreezesTheWindow) {
    const int folder =
        ::open(settingsFile().parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    const std::string window = startAndWaitForMainWindow();
    EXPECT_TRUE(pickFolderInChooser(window, 1));

    const auto closed = std::chrono::steady_clock::now();
    desktop().close(window);
    EXPECT_TRUE(answerMessageBox());
    EXPECT_GE(std::chrono::steady_clock::now() - closed, std::chrono::seconds(5));
    EXPECT_TRUE(program().running());

    ::close(folder);
    desktop().close(window);
    EXPECT_EQ(program().waitForExit(patience), 0);
}

// FIFOs where the settings file and the registry should be: the window comes up and answers,
// the settings read as absent, a close can't save into a FIFO, and the next close ends it.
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

    // The second close ends the program without saving.
    desktop().close(window);
    EXPECT_EQ(program().waitForExit(patience), 0);
    EXPECT_EQ(fs::status(settingsFile()).type(), fs::file_type::fifo);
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
