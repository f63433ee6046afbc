/*
 * Runs the path functions against the real Windows system. The base fixture makes a folder with a
 * Cyrillic name and one replay in it, then installs the discovered host with that folder as the
 * working folder. The derived fixture moves the process itself to Z: and lets a test hand over a
 * folder for C: through the "=C:" environment variable before the host is discovered again.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/system/CurrentFolder.h"
#include "platform/system/FolderListing.h"
#include "platform/system/Host.h"
#include "platform/system/Paths.h"
#include "platform/system/win32/WideText.h"
#include "tests/system/win32/ScratchFolder.h"

namespace {

// The real system as the host, the process starting in a folder named in Cyrillic.
class Win32Paths : public ::testing::Test {
protected:
    Win32Paths() {
        testing_support::makeFolder(folder());
        testing_support::writeFile(folder() + "\\Бой.w3g", "replay");
        sys::useHost(sys::discoverHost(sys::HostEnvironment::ofThisProcess()), folder());
    }

    std::string folder() const { return scratch / "Реплеи"; }

    testing_support::ScratchFolder scratch;
};

TEST_F(Win32Paths, HostPathsAreWindowsPaths) {
    EXPECT_EQ(sys::toHostPath(folder()), folder());
    EXPECT_EQ(sys::toWindowsPath(folder()), sys::fullPath(folder()));
    // The drive letter is raised, "/" becomes "\", "." and the doubled separator drop out, and
    // "y\.." cancels itself.
    EXPECT_EQ(sys::toHostPath("c:\\Users/./x\\\\y\\..\\z"), "C:\\Users\\x\\z");
    EXPECT_EQ(sys::toWindowsPath("\\\\server\\share\\x"), std::nullopt);
    EXPECT_EQ(sys::toHostPath("Q:\\absent drive"), std::nullopt);
}

TEST_F(Win32Paths, TheProcessStartsInItsWorkingFolder) {
    EXPECT_EQ(sys::currentFolder(), sys::fullPath(folder()));
    EXPECT_TRUE(sys::fileExists("бой.W3G"));
    // Dropping the three characters "C:\" and putting "\" back gives a path rooted on the current
    // drive.
    EXPECT_TRUE(sys::fileExists("\\" + folder().substr(3) + "\\Бой.w3g"));
}

TEST_F(Win32Paths, EachDriveKeepsItsCurrentFolder) {
    ASSERT_TRUE(sys::setCurrentFolder("Z:\\"));
    EXPECT_EQ(sys::currentFolderOfDrive('c'), sys::fullPath(folder()));
    // Without a "\" after the colon the name is relative to the folder kept for C:, though Z: is
    // current.
    EXPECT_TRUE(sys::fileExists("c:Бой.w3g"));
    EXPECT_FALSE(sys::setCurrentFolder(scratch / "missing"));
    EXPECT_EQ(sys::currentFolder(), "Z:\\");
}

// As cmd.exe passes the folder last made current on each drive to the programs it starts. The
// process's own drive has its working folder instead, so the process works on Z: here.
class Win32GivenFolders : public Win32Paths {
protected:
    Win32GivenFolders() {
        ::GetCurrentDirectoryW(MAX_PATH, workingFolder_);
        ::SetCurrentDirectoryW(L"Z:\\");
    }
    // Runs before the base fixture is destroyed. The variable and the directory belong to the
    // whole process, so later tests would inherit them.
    ~Win32GivenFolders() override {
        ::SetEnvironmentVariableW(L"=C:", nullptr);
        ::SetCurrentDirectoryW(workingFolder_);
    }

    // A test sets "=C:" before calling this, since the host is discovered here.
    static void startOnZ() { sys::useHost(sys::discoverHost({}), "Z:\\"); }

private:
    wchar_t workingFolder_[MAX_PATH] = {};
};

TEST_F(Win32GivenFolders, ADriveNotYetBrowsedStartsInTheFolderTheProcessWasGiven) {
    ASSERT_TRUE(::SetEnvironmentVariableW(L"=C:", sys::toWide(folder() + "\\").c_str()));
    startOnZ();
    EXPECT_EQ(sys::currentFolderOfDrive('c'), sys::fullPath(folder()));
    ASSERT_TRUE(sys::setCurrentFolder("C:\\"));
    EXPECT_EQ(sys::currentFolderOfDrive('c'), "C:\\");
}

// Past MAX_PATH, as Windows gives it where long paths are enabled.
TEST_F(Win32GivenFolders, AGivenFolderLongerThanMaxPathIsKeptWhole) {
    // Each turn adds 41 bytes. The folders are never made, so the given path has to be kept
    // without being on disk.
    std::string longFolder = folder();
    while (longFolder.size() <= 300) longFolder += "\\a folder of forty characters in its name";
    ASSERT_TRUE(::SetEnvironmentVariableW(L"=C:", sys::toWide(longFolder).c_str()));
    startOnZ();
    EXPECT_EQ(sys::currentFolderOfDrive('c'), sys::fullPath(longFolder));
}

TEST_F(Win32GivenFolders, ADriveWithoutAGivenFolderStartsAtItsRoot) {
    startOnZ();
    EXPECT_EQ(sys::currentFolderOfDrive('c'), "C:\\");
}

}  // namespace
