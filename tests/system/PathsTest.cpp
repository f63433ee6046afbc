/*
 * Tests the translation between Windows paths and host paths in both directions, and the tidy full
 * form of a Windows path. The fixture puts a game folder on a fake drive C and starts in C:\Games,
 * so relative paths have a known base. Most expectations are given relative to drive C and turned
 * into host paths by onDriveC. The rules tested include case-blind lookup with the spelling taken
 * from disk, ".." that stops at the root, and an empty result for what lies on no drive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/system/CurrentFolder.h"
#include "platform/system/Paths.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TestNames.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::FakeHost;
using testing_support::writeFile;

namespace {

// Drive C holds the game with its replay folder spelt "Replay" on disk; the process starts in
// C:\Games.
class PathsTest : public ::testing::Test {
protected:
    PathsTest() {
        // Written first, because this also creates Games, which the next line gives as the
        // starting folder.
        writeFile(host_.driveC() / "Games/Warcraft III/Replay/name.w3g", "replay");
        host_.install(host_.driveC() / "Games");
    }

    // The host path of a path relative to drive C's folder.
    std::string onDriveC(const std::string& relative) const {
        // Only the drive's folder is made canonical: that call needs an existing path, while the
        // relative part may name something not yet there.
        return (fs::canonical(host_.driveC()) / relative).string();
    }

    FakeHost host_;
};

struct HostPathCase {
    const char* windowsPath;
    const char* onDriveC;  // the expected host path, relative to drive C
};

class ToHostPathTest : public PathsTest, public ::testing::WithParamInterface<HostPathCase> {};

TEST_P(ToHostPathTest, ResolvesAsWindowsDoes) {
    EXPECT_EQ(sys::toHostPath(GetParam().windowsPath), onDriveC(GetParam().onDriveC));
}

// Parts found on disk take the disk's spelling, and doubled or mixed separators count as one. From
// C:\Games, "..\..\..\games" climbs to the root, stays there and comes back to Games. "missing\.."
// cancels out as text, although a POSIX lookup would fail at the missing folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, ToHostPathTest,
    ::testing::Values(
        // The copy's target: destination field, "/" and the file name.
        HostPathCase{"C:\\Games\\Warcraft III\\replay\\/name.w3g",
                     "Games/Warcraft III/Replay/name.w3g"},
        HostPathCase{"c:/games/WARCRAFT III\\\\replay", "Games/Warcraft III/Replay"},
        HostPathCase{"\\games\\warcraft iii\\replay\\", "Games/Warcraft III/Replay"},
        HostPathCase{"Warcraft III\\replay", "Games/Warcraft III/Replay"},
        HostPathCase{"C:\\..\\..\\Games\\.\\Warcraft III", "Games/Warcraft III"},
        HostPathCase{"..\\..\\..\\games", "Games"},
        HostPathCase{"C:\\Games\\missing\\..\\warcraft iii", "Games/Warcraft III"},
        // What does not exist yet keeps its spelling, below the last part that does.
        HostPathCase{"C:\\games\\New Folder\\Replay\\x.w3g", "Games/New Folder/Replay/x.w3g"},
        HostPathCase{"C:\\Games\\Warcraft III\\replay\\NEW.w3g",
                     "Games/Warcraft III/Replay/NEW.w3g"}),
    [](const auto& testCase) {
        return testing_support::caseName(testCase.index, testCase.param.windowsPath);
    });

// A path ends at its first NUL, as Windows' functions see a C string; "\\?\" before a drive
// path changes nothing; a network share or a device lies on no drive.
struct CutPathCase {
    const char* name;
    // A std::string, since a C string could not carry the text after an embedded NUL.
    std::string windowsPath;
    std::optional<std::string> onDriveC;  // relative to drive C; none when it fails to resolve
};

void PrintTo(const CutPathCase& cutCase, std::ostream* out) { *out << cutCase.name; }

// The s suffix keeps the whole literal; without it the string would end at the NUL before the test
// began. "C:\0\Games" is cut to "C:", which means the drive's current folder, Games, and not the
// root. After "\\?\" the same "C:" resolves to nothing. An empty expected path stands for the root
// of drive C.
const CutPathCase cutPathCases[] = {
    {"NulAfterParentOfTheRoot", "C:\\..\0\\/a.w3g"s, ""},
    {"NulInAComponent", "C:\\Games\0\\Warcraft III"s, "Games"},
    {"NulInsideAName", "C:\\Games\\Warcraft III\\replay\\name.w3g\0.txt"s,
     "Games/Warcraft III/Replay/name.w3g"},
    {"NulBeforeClimbing", "Warcraft III\0\\..\\..\\..\\.."s, "Games/Warcraft III"},
    {"NulAfterTheDrive", "C:\0\\Games"s, "Games"},
    {"NulFirst", "\0C:\\Games"s, std::nullopt},
    {"LongPathPrefix", "\\\\?\\C:\\Games\\warcraft iii", "Games/Warcraft III"},
    {"LongPathPrefixNeverClimbsAboveTheRoot", "\\\\?\\c:\\..\\Games", "Games"},
    {"LongPathPrefixWithoutDrive", "\\\\?\\Games", std::nullopt},
    {"LongPathPrefixOfAVolume", "\\\\?\\C:", std::nullopt},
    {"LongPathToAShare", "\\\\?\\UNC\\server\\share", std::nullopt},
    {"Share", "\\\\server\\share\\Games", std::nullopt},
    {"ShareInForwardSlashes", "//server/share/Games", std::nullopt},
    {"ShareInMixedSlashes", "\\/Games", std::nullopt},
    {"Device", "\\\\.\\C:\\Games", std::nullopt},
    {"DeviceByName", "\\\\.\\COM1", std::nullopt},
};

class CutPathTest : public PathsTest, public ::testing::WithParamInterface<CutPathCase> {};

TEST_P(CutPathTest, ResolvesOnlyWhatWindowsWouldSee) {
    const std::optional<std::string>& relative = GetParam().onDriveC;
    std::optional<std::string> expected;
    // The root needs its own branch, because joining an empty path would add a trailing slash and
    // the strings would differ.
    if (relative)
        expected = relative->empty() ? fs::canonical(host_.driveC()).string() : onDriveC(*relative);
    EXPECT_EQ(sys::toHostPath(GetParam().windowsPath), expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, CutPathTest, ::testing::ValuesIn(cutPathCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PathsTest, ListsAndTestsSeeThePathUpToItsNul) {
    // Cut at the NUL, this is "C:\games". Were the rest read too, the two ".." would lead to
    // "C:\".
    EXPECT_EQ(sys::fullPath("C:\\games\0\\..\\.."s), "C:\\Games");
    EXPECT_EQ(sys::fullPath("\\\\?\\C:\\games"), "C:\\Games");
    // Where toHostPath gives no value, fullPath gives an empty string.
    EXPECT_EQ(sys::fullPath("\\\\server\\share"), "");
}

// The three folders differ only in case. "mAps" matches none exactly, so "MAPS" is taken as the
// first in byte order, capitals coming before small letters.
TEST_F(PathsTest, ExactSpellingWinsThenFirstInSortedOrder) {
    fs::create_directories(host_.driveC() / "maps");
    fs::create_directories(host_.driveC() / "Maps");
    fs::create_directories(host_.driveC() / "MAPS");
    EXPECT_EQ(sys::toHostPath("C:\\maps"), onDriveC("maps"));
    EXPECT_EQ(sys::toHostPath("C:\\mAps"), onDriveC("MAPS"));
}

TEST_F(PathsTest, MatchesCyrillicNamesWithoutRegardToCase) {
    fs::create_directories(host_.driveC() / "Реплеи");
    EXPECT_EQ(sys::toHostPath("C:\\РЕПЛЕИ"), onDriveC("Реплеи"));
    // The full form shows the spelling on disk, not the one asked for.
    EXPECT_EQ(sys::fullPath("c:\\реплеи\\"), "C:\\Реплеи");
}

TEST_F(PathsTest, KeepsNamesThatAreNotUtf8ByteExact) {
    const std::string cp1251Name = "\xcf\xf0\xe8\xec\xe5\xf0";  // "Пример" in code page 1251
    fs::create_directories(host_.driveC() / cp1251Name);
    // These bytes are not valid UTF-8, so the name must pass through unchanged in both calls.
    EXPECT_EQ(sys::toHostPath("C:\\" + cp1251Name), onDriveC(cp1251Name));
    EXPECT_EQ(sys::fullPath("C:\\" + cp1251Name), "C:\\" + cp1251Name);
}

TEST_F(PathsTest, NamesNoHostPathWithoutAPresentDrive) {
    EXPECT_EQ(sys::toHostPath("Q:\\Games"), std::nullopt);
    EXPECT_EQ(sys::toHostPath(""), std::nullopt);
}

TEST_F(PathsTest, DriveRelativePathStartsAtThatDrivesCurrentFolder) {
    fs::create_directories(host_.root() / "disc/sub/foo");
    host_.linkDrive('d', host_.root() / "disc");
    // The drive was added after the fixture installed the host, so the host is installed again.
    host_.install(host_.driveC() / "Games");
    ASSERT_TRUE(sys::setCurrentFolder("D:\\sub"));
    // A leading backslash means the root of the current drive, now D. The result is not
    // D:\sub\foo, and it need not exist.
    EXPECT_EQ(sys::fullPath("\\foo"), "D:\\foo");
    ASSERT_TRUE(sys::setCurrentFolder("C:\\Games"));
    // D keeps D:\sub as its own current folder after the switch back to C, so "D:foo" means
    // D:\sub\foo.
    EXPECT_EQ(sys::toHostPath("D:foo"), (fs::canonical(host_.root()) / "disc/sub/foo").string());
    // Starts as D:\sub\foo; the two ".." then take it up to D:\sub and to D:\.
    EXPECT_EQ(sys::fullPath("d:foo\\..\\.."), "D:\\");
    EXPECT_EQ(sys::fullPath("C:"), "C:\\Games");
}

struct FullPathCase {
    const char* windowsPath;
    const char* fullPath;
};

class FullPathTest : public PathsTest, public ::testing::WithParamInterface<FullPathCase> {};

TEST_P(FullPathTest, GivesTheFormTheFileControlsShow) {
    EXPECT_EQ(sys::fullPath(GetParam().windowsPath), GetParam().fullPath);
}

// The full form has a capital drive letter, single backslashes, the disk's spelling and no
// trailing backslash except at a root. So "name.W3G" comes back as "name.w3g", while "New Folder",
// which is not on disk, stays as written. Even on an absent drive ".." is worked out:
// "q:\Some\..\Path" gives "Q:\Path".
INSTANTIATE_TEST_SUITE_P(
    Paths, FullPathTest,
    ::testing::Values(FullPathCase{"c:\\games\\warcraft iii\\replay\\",
                                   "C:\\Games\\Warcraft III\\Replay"},
                      FullPathCase{"C:/Games//Warcraft III/./replay/name.W3G",
                                   "C:\\Games\\Warcraft III\\Replay\\name.w3g"},
                      FullPathCase{"C:\\", "C:\\"}, FullPathCase{"c:\\..", "C:\\"},
                      FullPathCase{"\\", "C:\\"}, FullPathCase{"..", "C:\\"},
                      FullPathCase{"warcraft iii", "C:\\Games\\Warcraft III"},
                      FullPathCase{"C:\\Games\\New Folder\\", "C:\\Games\\New Folder"},
                      // A drive that is not present keeps the path as written.
                      FullPathCase{"q:\\Some\\..\\Path", "Q:\\Path"}, FullPathCase{"", ""}),
    [](const auto& testCase) {
        return testing_support::caseName(testCase.index, testCase.param.windowsPath);
    });

TEST_F(PathsTest, HostPathMapsToTheDeepestDriveHoldingIt) {
    // z: holds the whole temporary folder, drive C included.
    EXPECT_EQ(sys::toWindowsPath(onDriveC("Games/Warcraft III")), "C:\\Games\\Warcraft III");
    EXPECT_EQ(sys::toWindowsPath(host_.driveC().string()), "C:\\");
    // The home folder lies outside drive C, so only z: is left to hold it.
    EXPECT_EQ(sys::toWindowsPath(host_.home().string()), "Z:\\home");
}

TEST_F(PathsTest, HostPathNeedNotBeTidyOrExist) {
    EXPECT_EQ(sys::toWindowsPath(host_.driveC().string() + "//Games/./Warcraft III/"),
              "C:\\Games\\Warcraft III");
    // Neither "later" nor "new" exists; ".." removes the part before it as text, without asking
    // the disk.
    EXPECT_EQ(sys::toWindowsPath(onDriveC("Games/later/../new")), "C:\\Games\\new");
}

TEST_F(PathsTest, HostPathOnNoDriveHasNoWindowsPath) {
    // With z: gone no drive holds the home folder. The host is installed again so that the change
    // is seen.
    fs::remove(host_.prefix() / "dosdevices/z:");
    host_.install();
    EXPECT_EQ(sys::toWindowsPath(host_.home().string()), std::nullopt);
    EXPECT_EQ(sys::toWindowsPath("relative/path"), std::nullopt);
    fs::create_directories(host_.driveC() / "back\\slash");
    // Written out, this one name would read as folder "back" with "slash" inside it, which is
    // another path.
    EXPECT_EQ(sys::toWindowsPath(onDriveC("back\\slash")), std::nullopt);
}

TEST_F(PathsTest, HostPathThroughANameNoWindowsPathCanHoldHasNoWindowsPath) {
    for (const char* name :
         {"back\\slash", "line\nbreak", "carriage\rreturn", "tab\tname", "\x01start", "end\x1f"}) {
        SCOPED_TRACE(name);
        fs::create_directories(host_.driveC() / name / "inside");
        EXPECT_EQ(sys::toWindowsPath(onDriveC(name)), std::nullopt);
        // One such name anywhere along the path is enough, even where the last part is an ordinary
        // one.
        EXPECT_EQ(sys::toWindowsPath(onDriveC(std::string(name) + "/inside")), std::nullopt);
    }
    // 0x7f lies outside the refused range, which ends at 0x1f, just as in the folder lists.
    EXPECT_EQ(sys::toWindowsPath(onDriveC("Games/space \x7f")), "C:\\Games\\space \x7f");
}

}  // namespace
