/*
 * Checks how the sys functions list a folder's files and subfolders, match names against a mask
 * and tell files from folders. The listing tests make real entries below the fake host's drive C
 * through host paths, then ask for them by Windows path and compare whole lists, so order counts
 * as much as content. FolderListingTest holds that host and the helpers; the listing fixtures with
 * parameters derive from it and feed it tables of cases. The mask tests at the end work on strings
 * alone and need no host.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/FolderListing.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FileSystemFixtures.h"
#include "tests/support/TestNames.h"

namespace fs = std::filesystem;
using testing_support::FakeHost;
using testing_support::PermissionBitsHold;
using testing_support::writeFile;
using Names = std::vector<std::string>;

namespace {

// The folder C:\Replays, with files and folders of every sort the lists must tell apart.
class FolderListingTest : public ::testing::Test {
protected:
    FolderListingTest() {
        host_.install();
        fs::create_directories(folder());
    }

    fs::path folder() const { return host_.driveC() / "Replays"; }

    // Names go to the host file system byte for byte, so a name with a backslash makes one file
    // and not a file in a folder. Empty content is enough, since the tests look at names and kinds
    // alone.
    void addFiles(const Names& names) const {
        for (const std::string& name : names) writeFile(folder() / name, "");
    }
    void addFolders(const Names& names) const {
        for (const std::string& name : names) fs::create_directories(folder() / name);
    }

    FakeHost host_;
};

TEST_F(FolderListingTest, FilesMatchingListsOrdinaryFilesThatMatchTheMask) {
    // "A.W3G" fits the mask in other case; "REPLAY.w3g.bak" does not, because the mask must reach
    // the end of the name. The hidden name and the one with a backslash are missing from both
    // lists, even under "*.*".
    addFiles({"b.w3g", "A.W3G", "notes.txt", ".hidden.w3g", "back\\slash.w3g", "REPLAY.w3g.bak"});
    addFolders({"folder.w3g"});
    // Links are judged by their target: the one to b.w3g is listed as a file, while the dangling
    // one and the one to a folder are not, though all three names fit the mask.
    fs::create_symlink(folder() / "b.w3g", folder() / "link.w3g");
    fs::create_symlink(folder() / "missing.w3g", folder() / "dangling.w3g");
    fs::create_directory_symlink(host_.driveC(), folder() / "folder-link.w3g");
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*.w3g"), (Names{"A.W3G", "b.w3g", "link.w3g"}));
    EXPECT_EQ(sys::filesMatching("c:\\replays\\", "*.*"),
              (Names{"A.W3G", "b.w3g", "link.w3g", "notes.txt", "REPLAY.w3g.bak"}));
}

TEST_F(FolderListingTest, SubfoldersListsFoldersAndLinksToThem) {
    addFolders({"Replay", "alpha", ".hidden", "Beta", "back\\slash"});
    addFiles({"file"});
    fs::create_directory_symlink(host_.driveC(), folder() / "linked");
    fs::create_directory_symlink(folder() / "missing", folder() / "dangling");
    EXPECT_EQ(sys::subfolders("C:\\Replays"), (Names{"alpha", "Beta", "linked", "Replay"}));
}

// One read gives what both lists show: each part as the listing of that part alone gives it.
struct ContentsCase {
    const char* name;
    Names files;
    Names folders;
    std::vector<std::pair<const char*, const char*>> links;  // name, target in C:\Replays
    const char* mask;
    Names expectedSubfolders;
    Names expectedFiles;
};

// gtest finds this overload by the argument's type and prints the case's name with a failure
// instead of the struct's raw bytes; it has to stay in the namespace of ContentsCase.
void PrintTo(const ContentsCase& contentsCase, std::ostream* out) { *out << contentsCase.name; }

// FolderListingTest already is a testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class FolderContentsTest : public FolderListingTest,
                           public ::testing::WithParamInterface<ContentsCase> {};

TEST_P(FolderContentsTest, GivesSubfoldersAndMatchingFilesFromOneRead) {
    const ContentsCase& c = GetParam();
    addFiles(c.files);
    addFolders(c.folders);
    for (const auto& [name, target] : c.links)
        fs::create_symlink(folder() / target, folder() / name);

    const sys::FolderContents contents = sys::folderContents("C:\\Replays", c.mask);
    EXPECT_EQ(contents.subfolders, c.expectedSubfolders);
    EXPECT_EQ(contents.files, c.expectedFiles);
    // The literals above fix the right answer; these two comparisons tie the combined read to the
    // two separate ones, so a rule changed in just one of them shows.
    EXPECT_EQ(contents.subfolders, sys::subfolders("C:\\Replays"));
    EXPECT_EQ(contents.files, sys::filesMatching("C:\\Replays", c.mask));
}

INSTANTIATE_TEST_SUITE_P(
    FolderListing, FolderContentsTest,
    ::testing::Values(ContentsCase{"FoldersAndReplaysSortedApart",
                                   {"b.w3g", "A.W3G", "notes.txt"},
                                   {"Sub", "alpha"},
                                   {},
                                   "*.w3g",
                                   {"alpha", "Sub"},
                                   {"A.W3G", "b.w3g"}},
                      ContentsCase{"HiddenEntriesLeftOut",
                                   {".hidden.w3g", "seen.w3g"},
                                   {".cache", "Seen"},
                                   {},
                                   "*.*",
                                   {"Seen"},
                                   {"seen.w3g"}},
                      ContentsCase{"AFolderThatMatchesTheMaskIsNoFile",
                                   {"replay.w3g"},
                                   {"folder.w3g"},
                                   {},
                                   "*.w3g",
                                   {"folder.w3g"},
                                   {"replay.w3g"}},
                      ContentsCase{"LinksCountAsWhatTheyLeadTo",
                                   {"b.w3g"},
                                   {"Sub"},
                                   {{"file-link.w3g", "b.w3g"},
                                    {"folder-link.w3g", "Sub"},
                                    {"dangling.w3g", "missing.w3g"}},
                                   "*.w3g",
                                   {"folder-link.w3g", "Sub"},
                                   {"b.w3g", "file-link.w3g"}},
                      ContentsCase{
                          "NoFileMatchesAnEmptyMask", {"a.w3g"}, {"Sub"}, {}, "", {"Sub"}, {}}),
    [](const ::testing::TestParamInfo<ContentsCase>& contentsCase) {
        return std::string(contentsCase.param.name);
    });

// Names no Windows path can hold: a "\\" would separate there, and control characters (a
// folder "bad\nname" made current would reach the settings file) have no place in one.
const Names unholdableNames = {"back\\slash", "line\nbreak", "carriage\rreturn",
                               "tab\tname",   "\x01start",   "end\x1f"};

TEST_F(FolderListingTest, LeavesOutNamesNoWindowsPathCanHold) {
    for (const std::string& name : unholdableNames) {
        addFiles({name + ".w3g"});
        addFolders({name});
    }
    // 0x7f is a control character too, yet stays: the names left out hold a backslash or a byte
    // below 0x20.
    addFiles({"space \x7f.w3g"});
    addFolders({"space \x7f"});
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*"), Names{"space \x7f.w3g"});
    EXPECT_EQ(sys::subfolders("C:\\Replays"), Names{"space \x7f"});
}

TEST_F(FolderListingTest, SortsInTheUsersCollationWithoutRegardToCaseThenByBytes) {
    // Plain byte order would put "B" and "C" before "a". Here letters count first, so "ab" comes
    // before "B", and names equal but for case fall back to bytes, where "B" (0x42) precedes "b"
    // (0x62). Such pairs need a host file system that tells case apart.
    addFiles({"b", "B", "a", "C", "ab", "A_", "бета", "Альфа", "Éte", "ete"});
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*"),
              (Names{"a", "A_", "ab", "B", "b", "C", "ete", "Éte", "Альфа", "бета"}));
}

struct Collated {
    const char* name;
    Names sorted;
};

void PrintTo(const Collated& collated, std::ostream* out) { *out << collated.name; }

class Collation : public FolderListingTest, public ::testing::WithParamInterface<Collated> {};

// Each list is written in reverse and must come back sorted, as files and as folders alike.
TEST_P(Collation, ListsSortAsReadersExpect) {
    const Names& sorted = GetParam().sorted;
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name) {
        addFiles({*name + ".w3g"});
        addFolders({*name});
    }
    Names files;
    for (const std::string& name : sorted) files.push_back(name + ".w3g");
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*.w3g"), files);
    EXPECT_EQ(sys::subfolders("C:\\Replays"), sorted);
}

// "Ёлка" stands before "ель" because Ё counts as Е here and the third letters decide, к before ь.
// "10" stands before "9" since digits are compared one by one and not as numbers.
INSTANTIATE_TEST_SUITE_P(
    Names, Collation,
    ::testing::Values(Collated{"YoBesideYe", {"Еда", "Ёж", "Ёлка", "ель", "Ерёма", "Жук"}},
                      Collated{"CyrillicCaseBlind", {"яблоко", "Ярд", "ящик"}},
                      Collated{"AccentsBesideTheirLetters", {"ecole", "École", "Ezra"}},
                      Collated{"DigitsBeforeLetters", {"10", "9", "a1", "B10", "b2"}},
                      Collated{"CaseOnlyInByteOrder", {"REPLAY", "Replay", "replay"}}),
    [](const ::testing::TestParamInfo<Collated>& collated) {
        return std::string(collated.param.name);
    });

// A list of Latin, Greek and Cyrillic names alone takes keys made from a table; one that
// also holds other names takes the collator's own. Both must give the same order.
TEST_F(FolderListingTest, SimpleNamesSortAlikeWithOrWithoutOtherNamesBeside) {
    Names characters;
    // Printable ASCII gives 95 characters; a slash cannot be in a host name and a backslash would
    // keep the name out of the list, so 93 remain.
    for (char c = ' '; c <= '~'; ++c)
        if (c != '/' && c != '\\') characters.emplace_back(1, c);
    for (const char* c : {"À", "à", "É", "é", "è", "Ñ", "ñ", "ß", "ø", "Æ", "æ", "А", "а", "Ё",
                          "ё", "Е", "е", "Ж", "Й", "й", "и", "Я", "я", "Ω", "ω", "α", "ά"})
        characters.emplace_back(c);
    Names names = {"ёе", "её", "ее", "ЁЕ", "ёё", "Ee", "éé", "eé", "ée"};
    for (const std::string& c : characters) {
        names.push_back("x" + c + "y");
        names.push_back(c + "0");
    }
    for (const std::string& name : names)
        if (name.front() != '.') addFiles({name});
    const Names simpleOnly = sys::filesMatching("C:\\Replays", "*");

    const std::string other = "x\xe6\x97\xa5";  // "x日"
    addFiles({other});
    Names withOther = sys::filesMatching("C:\\Replays", "*");
    std::erase(withOther, other);
    EXPECT_EQ(simpleOnly, withOther);
    // There are 93 ASCII and 27 other characters, so 9 + 2 * 120 = 249 different names; ".0" is
    // not made, which leaves 248. Without this check a name lost from both listings would go
    // unseen.
    EXPECT_EQ(simpleOnly.size(), names.size() - 1) << "all but the hidden \".0\"";
}

// Names of one long shared beginning are told apart by what follows it.
TEST_F(FolderListingTest, SortsNamesThatShareALongPrefix) {
    Names sorted;
    // The shared beginning is 18 bytes, and "12345678a" and "12345678B" agree for 8 more. A key
    // that stopped short of the next letter would leave them to byte order, which puts "B" first.
    for (const char* tail : {"", "1", "10", "12345678a", "12345678B", "1a", "9", "Z", "z"})
        sorted.push_back(std::string("Replay_2024-05-01_") + tail + ".w3g");
    addFiles(Names(sorted.rbegin(), sorted.rend()));
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*.w3g"), sorted);
}

TEST_F(FolderListingTest, ListsNamesThatAreNotUtf8ByteExact) {
    const std::string cp1251File = "\xcf\xf0\xe8\xec\xe5\xf0.w3g";  // "Пример.w3g" in cp1251
    const std::string cp1251Folder = "\xcf\xe0\xef\xea\xe0";        // "Папка"
    addFiles({cp1251File, "a.w3g"});
    addFolders({cp1251Folder});
    // The bytes form no valid UTF-8, yet must come back unchanged, here after "a.w3g", and must
    // lead to the same entries when joined to a Windows path.
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*.W3G"), (Names{"a.w3g", cp1251File}));
    EXPECT_EQ(sys::subfolders("C:\\Replays"), Names{cp1251Folder});
    EXPECT_TRUE(sys::fileExists("C:\\Replays\\" + cp1251File));
    EXPECT_TRUE(sys::folderExists("C:\\Replays\\" + cp1251Folder));
}

TEST_F(FolderListingTest, MissingOrVanishedFolderListsNothing) {
    // An empty list and no exception is the answer to a missing name, a drive the host does not
    // have, a path to a file and a folder deleted since.
    EXPECT_EQ(sys::filesMatching("C:\\Gone", "*"), Names{});
    EXPECT_EQ(sys::subfolders("C:\\Gone"), Names{});
    EXPECT_EQ(sys::subfolders("Q:\\"), Names{});
    addFiles({"a.w3g"});
    EXPECT_EQ(sys::filesMatching("C:\\Replays\\a.w3g", "*"), Names{});
    fs::remove_all(folder());
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*"), Names{});
}

TEST_F(FolderListingTest, UnreadableFolderListsNothing) {
    addFiles({"a.w3g"});
    addFolders({"sub"});
    fs::permissions(folder(), fs::perms::none);
    const PermissionBitsHold permissionBitsHold;
    EXPECT_EQ(sys::filesMatching("C:\\Replays", "*"), Names{});
    EXPECT_EQ(sys::subfolders("C:\\Replays"), Names{});
}

TEST_F(FolderListingTest, ExistenceTellsFilesFromFolders) {
    addFiles({"Game.w3g"});
    addFolders({"Sub"});
    fs::create_symlink(folder() / "Game.w3g", folder() / "link.w3g");
    fs::create_symlink(folder() / "missing", folder() / "dangling");
    struct Case {
        const char* path;
        bool isFolder;
        bool isFile;
    };
    // "GAME.W3G" finds "Game.w3g" and "sub" finds "Sub", as on Windows. A link counts as its
    // target, so the dangling one is neither file nor folder, like the empty path.
    for (const Case& c :
         {Case{"C:\\Replays", true, false}, Case{"c:\\replays\\sub\\", true, false},
          Case{"C:\\Replays\\GAME.W3G", false, true}, Case{"C:\\Replays\\link.w3g", false, true},
          Case{"C:\\Replays\\dangling", false, false}, Case{"C:\\Replays\\missing", false, false},
          Case{"Q:\\", false, false}, Case{"", false, false}}) {
        EXPECT_EQ(sys::folderExists(c.path), c.isFolder) << c.path;
        EXPECT_EQ(sys::fileExists(c.path), c.isFile) << c.path;
    }
}

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

class MatchesMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchesMaskTest, FollowsWindowsWildcards) {
    EXPECT_EQ(sys::matchesMask(GetParam().name, GetParam().mask), GetParam().matches);
}

// "?" takes one character, not one byte: "Я" is two bytes and fits it. "replay" fits "replay.*"
// though it has no dot. For "abcabd" and "*abd" the first "ab" leads nowhere, so the star has to
// take more and try again. A semicolon separates masks, of which one must fit; an empty mask fits
// nothing.
INSTANTIATE_TEST_SUITE_P(
    FolderListing, MatchesMaskTest,
    ::testing::Values(
        MaskCase{"name.w3g", "*.w3g", true}, MaskCase{"NAME.W3G", "*.w3g", true},
        MaskCase{"name.w3g.bak", "*.w3g", false}, MaskCase{"name.w3", "*.w3g", false},
        MaskCase{"a.w3g", "?.w3g", true}, MaskCase{"ab.w3g", "?.w3g", false},
        MaskCase{".w3g", "?.w3g", false}, MaskCase{"Я.w3g", "?.w3g", true},
        MaskCase{"ЯБЛОКО.W3G", "яблоко.*", true}, MaskCase{"replay", "replay.*", true},
        MaskCase{"readme", "*.*", true}, MaskCase{"a.b.c", "*.*", true},
        MaskCase{"abcabd", "*abd", true}, MaskCase{"abcab", "*abd", false},
        MaskCase{"axbyc", "a*b*c", true}, MaskCase{"axbyd", "a*b*c", false},
        MaskCase{"ac", "a?c", false}, MaskCase{"replay.w3g", "r*?.w3g", true},
        MaskCase{"notes.txt", "*.w3g;*.txt", true}, MaskCase{"notes.doc", "*.w3g;*.txt", false},
        MaskCase{"name", "", false}, MaskCase{"\xcf\xf0.w3g", "??.w3g", true},
        // Bytes that start no UTF-8 character are one character each.
        MaskCase{"\xc0\x80", "?", false}, MaskCase{"\xc1\xbf", "??", true},
        MaskCase{"\xf5\x80\x80\x80", "?", false}, MaskCase{"\xf8\x88\x80\x80", "????", true}),
    [](const auto& testCase) {
        // Names and masks hold characters that a gtest name may not, such as "*" and "."; the
        // case's index goes along with the text.
        return testing_support::caseName(
            testCase.index, std::string(testCase.param.name) + " " + testCase.param.mask);
    });

}  // namespace
