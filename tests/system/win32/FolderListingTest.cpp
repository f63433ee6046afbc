/*
 * Checks the folder listing, existence and full path functions against a real folder with Latin
 * and Cyrillic names. The fixture fills it once per test with visible, hidden and system entries,
 * and the tests compare whole lists, so a missing, extra or misplaced name fails. The collation
 * test builds a folder of its own, since its expected order depends on exactly which names are
 * there.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/system/FolderListing.h"
#include "platform/system/Paths.h"
#include "tests/system/win32/ScratchFolder.h"

namespace {

using testing_support::addAttributes;
using testing_support::makeFolder;
using testing_support::writeFile;
using Names = std::vector<std::string>;

// A folder whose names are in two scripts, with a hidden and a system entry of each kind.
class Win32Listing : public ::testing::Test {
protected:
    Win32Listing() {
        makeFolder(scratch / "Реплеи");
        makeFolder(scratch / "archive");
        makeFolder(scratch / "hidden folder");
        addAttributes(scratch / "hidden folder", FILE_ATTRIBUTE_HIDDEN);
        makeFolder(scratch / "system folder");
        addAttributes(scratch / "system folder", FILE_ATTRIBUTE_SYSTEM);
        writeFile(scratch / "Бой.w3g", "replay");
        // The extension is in capitals so that the "*.w3g" mask has to match without regard to
        // case.
        writeFile(scratch / "alpha.W3G", "replay");
        writeFile(scratch / "notes.txt", "text");
        writeFile(scratch / "hidden.w3g", "replay");
        addAttributes(scratch / "hidden.w3g", FILE_ATTRIBUTE_HIDDEN);
        writeFile(scratch / "system.w3g", "replay");
        addAttributes(scratch / "system.w3g", FILE_ATTRIBUTE_SYSTEM);
    }

    testing_support::ScratchFolder scratch;
};

TEST_F(Win32Listing, SubfoldersInEveryScriptHiddenAndSystemLeftOut) {
    EXPECT_EQ(sys::subfolders(scratch.path()), (Names{"archive", "Реплеи"}));
}

TEST_F(Win32Listing, FilesMatchingTheMaskInEveryScriptHiddenAndSystemLeftOut) {
    EXPECT_EQ(sys::filesMatching(scratch.path(), "*.w3g"), (Names{"alpha.W3G", "Бой.w3g"}));
    EXPECT_EQ(sys::filesMatching(scratch.path(), "*.*"),
              (Names{"alpha.W3G", "notes.txt", "Бой.w3g"}));
}

// The combined call must agree with subfolders and filesMatching: the mask narrows the files
// alone, and folders are listed though none matches "*.w3g".
TEST_F(Win32Listing, FolderContentsGivesBothFromOneReadHiddenAndSystemLeftOut) {
    const sys::FolderContents contents = sys::folderContents(scratch.path(), "*.w3g");
    EXPECT_EQ(contents.subfolders, (Names{"archive", "Реплеи"}));
    EXPECT_EQ(contents.files, (Names{"alpha.W3G", "Бой.w3g"}));
}

TEST_F(Win32Listing, ACyrillicNameIsFoundInAnyCaseAndSpeltAsOnDisk) {
    EXPECT_TRUE(sys::folderExists(scratch / "РЕПЛЕИ"));
    EXPECT_TRUE(sys::fileExists(scratch / "бой.W3G"));
    // Each check also looks at the kind of entry: a folder is no file, and a file is no folder.
    EXPECT_FALSE(sys::fileExists(scratch / "Реплеи"));
    EXPECT_FALSE(sys::folderExists(scratch / "Бой.w3g"));
    // The path goes into the folder, back out and in again, in two wrong spellings and with a
    // final "\"; the full path still comes out as the one spelling on disk.
    EXPECT_EQ(sys::fullPath(scratch / "реплеи\\..\\РЕПЛЕИ\\"), sys::fullPath(scratch / "Реплеи"));
    EXPECT_TRUE(sys::fullPath(scratch / "реплеи").ends_with("\\Реплеи"));
}

// The system's collation, case-blind: digits before letters, "Ё" beside "Е".
TEST(Win32Collation, ListsSortAsTheSystemCollates) {
    const testing_support::ScratchFolder scratch;
    // Digits compare one by one, not as numbers: "10" precedes "9", and "B10" precedes "b2". "Ё"
    // counts as "Е", so "Ёлка" falls between "Еда" and "ель"; by code point it would come before
    // both.
    const Names sorted = {"10", "9", "a1", "B10", "b2", "Еда", "Ёж", "Ёлка", "ель", "Жук"};
    // Created last to first, so that a listing in order of creation would fail.
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        writeFile(scratch / (*name + ".w3g"), "replay");
    Names files;
    for (const std::string& name : sorted) files.push_back(name + ".w3g");
    EXPECT_EQ(sys::filesMatching(scratch.path(), "*.w3g"), files);
}

TEST_F(Win32Listing, MissingFolderListsNothing) {
    EXPECT_EQ(sys::subfolders(scratch / "missing"), Names{});
    EXPECT_EQ(sys::filesMatching(scratch / "missing", "*.*"), Names{});
}

}  // namespace
