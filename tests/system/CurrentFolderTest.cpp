/*
 * Checks the program's current folder, which is kept as a Windows path with one remembered folder
 * per drive letter. Each test sets up folders and drive links on a fake host, installs it with a
 * chosen working folder, and then reads or changes the current folder through sys. Links have to
 * be in place before install().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/CurrentFolder.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using testing_support::FakeHost;
using testing_support::writeFile;

namespace {

class CurrentFolderTest : public ::testing::Test {
protected:
    // Gives drive C a nested game folder and links drive D to disc, which holds Maps. Installing
    // is left to the tests, as each starts in a different working folder.
    CurrentFolderTest() {
        fs::create_directories(host_.driveC() / "Games/Warcraft III/Replay");
        fs::create_directories(host_.root() / "disc/Maps");
        host_.linkDrive('d', host_.root() / "disc");
    }

    FakeHost host_;
};

TEST_F(CurrentFolderTest, StartsAtTheWorkingFolderAsWindowsPath) {
    host_.install(host_.driveC() / "Games/Warcraft III");
    EXPECT_EQ(sys::currentFolder(), "C:\\Games\\Warcraft III");
    EXPECT_EQ(sys::currentFolderOfDrive('c'), "C:\\Games\\Warcraft III");
    EXPECT_EQ(sys::currentFolderOfDrive('D'), "D:\\");
}

TEST_F(CurrentFolderTest, WorkingFolderReachedThroughALinkMapsToItsDrive) {
    fs::create_directory_symlink(host_.driveC() / "Games", host_.root() / "games-link");
    host_.install(host_.root() / "games-link");
    EXPECT_EQ(sys::currentFolder(), "C:\\Games");
}

TEST_F(CurrentFolderTest, WorkingFolderOnNoDriveStartsAtTheFirstDrivesRoot) {
    // With c: and z: gone, the home folder lies on no drive. D and E remain, so the start is the
    // root of D.
    fs::remove(host_.prefix() / "dosdevices/c:");
    fs::remove(host_.prefix() / "dosdevices/z:");
    host_.linkDrive('e', host_.driveC());
    host_.install(host_.home());
    EXPECT_EQ(sys::currentFolder(), "D:\\");
}

// Such a folder would put a line break into every path the program saves.
TEST_F(CurrentFolderTest, WorkingFolderNoWindowsPathCanHoldStartsAtTheFirstDrivesRoot) {
    fs::create_directories(host_.driveC() / "bad\nname");
    host_.install(host_.driveC() / "bad\nname");
    EXPECT_EQ(sys::currentFolder(), "C:\\");
}

TEST_F(CurrentFolderTest, VanishedWorkingFolderStartsAtTheFirstDrivesRoot) {
    host_.install(host_.driveC() / "gone");
    EXPECT_EQ(sys::currentFolder(), "C:\\");
}

TEST_F(CurrentFolderTest, ChangeKeepsTheSpellingOnDiskAndEachDrivesFolder) {
    host_.install(host_.driveC() / "Games");
    // The argument is in lower case and ends in a separator; the folder read back has the case
    // found on disk and no separator.
    ASSERT_TRUE(sys::setCurrentFolder("c:\\games\\warcraft iii\\replay\\"));
    EXPECT_EQ(sys::currentFolder(), "C:\\Games\\Warcraft III\\Replay");
    ASSERT_TRUE(sys::setCurrentFolder("d:\\maps"));
    EXPECT_EQ(sys::currentFolder(), "D:\\Maps");
    EXPECT_EQ(sys::currentFolderOfDrive('c'), "C:\\Games\\Warcraft III\\Replay");
    EXPECT_EQ(sys::currentFolderOfDrive('d'), "D:\\Maps");
    // "C:.." counts from C's own folder although D is current: Replay becomes Warcraft III. It
    // also makes C current, so the plain ".." after it leads to C:\Games.
    ASSERT_TRUE(sys::setCurrentFolder("C:.."));
    EXPECT_EQ(sys::currentFolder(), "C:\\Games\\Warcraft III");
    ASSERT_TRUE(sys::setCurrentFolder(".."));
    EXPECT_EQ(sys::currentFolder(), "C:\\Games");
}

TEST_F(CurrentFolderTest, ChangeToWhatIsNoFolderChangesNothing) {
    writeFile(host_.driveC() / "Games/readme.txt", "");
    host_.install(host_.driveC() / "Games");
    for (const char* notAFolder : {"C:\\Games\\missing", "C:\\Games\\readme.txt", "Q:\\", ""}) {
        EXPECT_FALSE(sys::setCurrentFolder(notAFolder)) << notAFolder;
        EXPECT_EQ(sys::currentFolder(), "C:\\Games");
        EXPECT_EQ(sys::currentFolderOfDrive('c'), "C:\\Games");
        // A letter without a drive still answers with its root.
        EXPECT_EQ(sys::currentFolderOfDrive('q'), "Q:\\");
    }
}

TEST_F(CurrentFolderTest, InstallingAHostStartsAfresh) {
    host_.install(host_.driveC() / "Games");
    ASSERT_TRUE(sys::setCurrentFolder("D:\\Maps"));
    host_.install(host_.driveC());
    EXPECT_EQ(sys::currentFolder(), "C:\\");
    EXPECT_EQ(sys::currentFolderOfDrive('d'), "D:\\");
}

}  // namespace
