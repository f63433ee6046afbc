#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/system/ProfileFile.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FileSystemFixtures.h"

namespace fs = std::filesystem;
using testing_support::FakeHost;
using testing_support::namesIn;
using testing_support::PermissionBitsHold;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::Tmpfs;
using testing_support::writeFile;

namespace {

constexpr const char* absent = "<absent>";

std::string as(std::size_t count) { return std::string(count, 'a'); }

// Writes to a new file until the file system has no room left.
void fillUp(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(error, ENOSPC);
}

struct ReadCase {
    const char* name;
    std::string content;
    std::string section;
    std::string key;
    std::string expected;
};

void PrintTo(const ReadCase& readCase, std::ostream* out) { *out << readCase.name; }

const ReadCase readCases[] = {
    {"Plain", "[Form1]\r\nEdit1Text=C:\\Games\r\n", "Form1", "Edit1Text", "C:\\Games"},
    {"CommentsAndBlankLines",
     "; Quillfen\r\n\r\n[Form1]\r\n; Edit1Text=commented\r\n\r\nEdit1Text=C:\\Games\r\n", "Form1",
     "Edit1Text", "C:\\Games"},
    {"SpacesAroundKeyAndValue", "[Form1]\r\n \tEdit1Text \t=  C:\\My Games \t\r\n", "Form1",
     "Edit1Text", "C:\\My Games"},
    {"IndentedSectionWithRemark", "  [Form1]  ; main window\r\nEdit1Text=x\r\n", "Form1",
     "Edit1Text", "x"},
    {"DoubleQuotes", "[Form1]\r\nEdit1Text=\" C:\\Games \"\r\n", "Form1", "Edit1Text",
     " C:\\Games "},
    {"SingleQuotes", "[Form1]\r\nEdit1Text='x'\r\n", "Form1", "Edit1Text", "x"},
    {"OnlyOnePairOfQuotes", "[Form1]\r\nEdit1Text=\"\"x\"\"\r\n", "Form1", "Edit1Text", "\"x\""},
    {"UnmatchedQuotesKept", "[Form1]\r\nEdit1Text=\"x'\r\n", "Form1", "Edit1Text", "\"x'"},
    {"LoneQuoteKept", "[Form1]\r\nEdit1Text=\"\r\n", "Form1", "Edit1Text", "\""},
    {"EqualsSignInValue", "[Form1]\r\nEdit1Text=a=b\r\n", "Form1", "Edit1Text", "a=b"},
    {"KeyAndSectionInOtherCase", "[FORM1]\r\nedit1TEXT=x\r\n", "Form1", "Edit1Text", "x"},
    {"CyrillicInOtherCase", "[НАСТРОЙКИ]\r\nКлюч=x\r\n", "настройки", "КЛЮЧ", "x"},
    {"FirstOfDuplicatedKeys", "[Form1]\r\nEdit1Text=first\r\nEDIT1TEXT=second\r\n", "Form1",
     "Edit1Text", "first"},
    {"FirstOfDuplicatedSections",
     "[Form1]\r\nEdit1Text=first\r\n[Form2]\r\nx=y\r\n[form1]\r\nEdit1Text=second\r\n", "Form1",
     "Edit1Text", "first"},
    {"KeyOnlyInSecondOfDuplicatedSections", "[Form1]\r\nOther=1\r\n[Form1]\r\nEdit1Text=x\r\n",
     "Form1", "Edit1Text", absent},
    {"MissingSection", "[Form2]\r\nEdit1Text=x\r\n", "Form1", "Edit1Text", absent},
    {"MissingKey", "[Form1]\r\nEdit1TextX=x\r\nEdit1=y\r\n", "Form1", "Edit1Text", absent},
    {"KeyOfTheNextSection", "[Form1]\r\nOther=1\r\n[Form2]\r\nEdit1Text=x\r\n", "Form1",
     "Edit1Text", absent},
    {"KeyBeforeAnySection", "Edit1Text=x\r\n[Form1]\r\n", "Form1", "Edit1Text", absent},
    {"EmptyFile", "", "Form1", "Edit1Text", absent},
    {"EmptyValue", "[Form1]\r\nEdit1Text=\r\n", "Form1", "Edit1Text", ""},
    {"BlankValue", "[Form1]\r\nEdit1Text=  \t\r\n", "Form1", "Edit1Text", ""},
    {"EmptyQuotedValue", "[Form1]\r\nEdit1Text=\"\"\r\n", "Form1", "Edit1Text", ""},
    {"LongValueCut", "[Form1]\r\nEdit1Text=" + as(5000) + "\r\n", "Form1", "Edit1Text", as(2047)},
    {"ValueThatFillsTheBuffer", "[Form1]\r\nEdit1Text=" + as(2045) + "я\r\n", "Form1", "Edit1Text",
     as(2045) + "я"},
    {"CharacterEndingAtTheCut", "[Form1]\r\nEdit1Text=" + as(2045) + "яbbb\r\n", "Form1",
     "Edit1Text", as(2045) + "я"},
    {"TwoByteCharacterAtTheCut", "[Form1]\r\nEdit1Text=" + as(2046) + "яb\r\n", "Form1",
     "Edit1Text", as(2046)},
    {"FourByteCharacterAtTheCut", "[Form1]\r\nEdit1Text=" + as(2044) + "😀b\r\n", "Form1",
     "Edit1Text", as(2044)},
    {"NonUtf8Value", "[Form1]\r\nEdit1Text=C:\\\xCF\xF0\xE8\xE2\xE5\xF2\r\n", "Form1", "Edit1Text",
     "C:\\\xCF\xF0\xE8\xE2\xE5\xF2"},
    {"NonUtf8ValueCutByBytes", "[Form1]\r\nEdit1Text=" + as(2046) + "\xD0\xE0\xE0\r\n", "Form1",
     "Edit1Text", as(2046) + "\xD0"},
    {"LfLineEnds", "[Form1]\nOther=1\nEdit1Text=x\n", "Form1", "Edit1Text", "x"},
    {"CrLineEnds", "[Form1]\rOther=1\rEdit1Text=x\r", "Form1", "Edit1Text", "x"},
    {"ByteOrderMark", "\xEF\xBB\xBF[Form1]\r\nEdit1Text=x\r\n", "Form1", "Edit1Text", "x"},
    {"GarbageLines", "[Form1]\r\nno entry here\r\n[broken\r\nEdit1Text=x\r\n", "Form1", "Edit1Text",
     "x"},
    {"LastLineWithoutLineEnd", "[Form1]\r\nEdit1Text=x", "Form1", "Edit1Text", "x"},
};

class ProfileFileReadTest : public testing::TestWithParam<ReadCase> {
protected:
    TempFolder temp;
};

TEST_P(ProfileFileReadTest, ReadsHandEditedFile) {
    const ReadCase& readCase = GetParam();
    const fs::path file = temp.path() / "quillfen.ini";
    writeFile(file, readCase.content);
    EXPECT_EQ(sys::readProfileString(file.string(), readCase.section, readCase.key, absent),
              readCase.expected);
}

INSTANTIATE_TEST_SUITE_P(ProfileHandEdited, ProfileFileReadTest, testing::ValuesIn(readCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ProfileFileTest, MissingFileGivesDefault) {
    TempFolder temp;
    EXPECT_EQ(sys::readProfileString((temp.path() / "quillfen.ini").string(), "Form1", "Edit1Text",
                                     "C:\\default"),
              "C:\\default");
}

struct EditCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

void PrintTo(const EditCase& editCase, std::ostream* out) { *out << editCase.name; }

const EditCase editCases[] = {
    {"ReplaceInPlaceKeepingEveryOtherLine",
     "\xEF\xBB\xBF; Quillfen\r\n\r\n[Form1]\n  edit1text = \"old\"  \r\nFileListBox1Directory=C:\\"
     "Games\rgarbage\r\n[Form2]\r\nEdit1Text=other section",
     "Form1", "Edit1Text", "C:\\New",
     "\xEF\xBB\xBF; Quillfen\r\n\r\n[Form1]\nedit1text=C:\\New\r\nFileListBox1Directory=C:\\Games"
     "\rgarbage\r\n[Form2]\r\nEdit1Text=other section"},
    {"ReplaceFirstOfDuplicatedKeys", "[Form1]\r\nA=1\r\na=2\r\n", "Form1", "A", "3",
     "[Form1]\r\nA=3\r\na=2\r\n"},
    {"ReplaceInFirstOfDuplicatedSections", "[Form1]\r\nA=1\r\n[Form1]\r\nA=2\r\n", "Form1", "A",
     "3", "[Form1]\r\nA=3\r\n[Form1]\r\nA=2\r\n"},
    {"NewKeyAfterSectionsLastEntry", "[Form1]\r\nA=1\r\n; note\r\n\r\n[Form2]\r\nB=2\r\n", "Form1",
     "C", "3", "[Form1]\r\nA=1\r\nC=3\r\n; note\r\n\r\n[Form2]\r\nB=2\r\n"},
    {"NewKeyInFirstOfDuplicatedSections", "[Form1]\r\nA=1\r\n[Form1]\r\nC=2\r\n", "Form1", "C", "3",
     "[Form1]\r\nA=1\r\nC=3\r\n[Form1]\r\nC=2\r\n"},
    {"NewKeyInEmptySection", "[Form1]\r\n\r\n[Form2]\r\n", "Form1", "C", "3",
     "[Form1]\r\nC=3\r\n\r\n[Form2]\r\n"},
    {"NewKeyAfterLastLineWithoutLineEnd", "[Form1]\r\nA=1", "Form1", "C", "3",
     "[Form1]\r\nA=1\r\nC=3\r\n"},
    {"NewSectionAtTheEnd", "[Form1]\r\nA=1\r\n", "Form2", "B", "2",
     "[Form1]\r\nA=1\r\n\r\n[Form2]\r\nB=2\r\n"},
    {"NewSectionAfterBlankLine", "[Form1]\r\nA=1\r\n\r\n", "Form2", "B", "2",
     "[Form1]\r\nA=1\r\n\r\n[Form2]\r\nB=2\r\n"},
    {"NewSectionAfterLastLineWithoutLineEnd", "[Form1]\r\nA=1", "Form2", "B", "2",
     "[Form1]\r\nA=1\r\n\r\n[Form2]\r\nB=2\r\n"},
    {"NewLinesEndAsTheFilesLinesDo", "[Form1]\nA=1\n", "Form2", "B", "2",
     "[Form1]\nA=1\n\n[Form2]\nB=2\n"},
    {"EmptyFile", "", "Form1", "A", "1", "[Form1]\r\nA=1\r\n"},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF", "Form1", "A", "1", "\xEF\xBB\xBF[Form1]\r\nA=1\r\n"},
    {"NonUtf8ValueStoredAsIs", "[Form1]\r\nA=1\r\n", "Form1", "A", "C:\\\xCF\xF0",
     "[Form1]\r\nA=C:\\\xCF\xF0\r\n"},
};

class ProfileFileEditTest : public testing::TestWithParam<EditCase> {
protected:
    TempFolder temp;
};

TEST_P(ProfileFileEditTest, ChangesOnlyTheEntryWritten) {
    const EditCase& editCase = GetParam();
    const fs::path file = temp.path() / "quillfen.ini";
    writeFile(file, editCase.before);
    ASSERT_TRUE(
        sys::writeProfileString(file.string(), editCase.section, editCase.key, editCase.value));
    EXPECT_EQ(readFile(file), editCase.after);
    EXPECT_EQ(namesIn(temp.path()), std::set<std::string>{"quillfen.ini"});
}

INSTANTIATE_TEST_SUITE_P(ProfileEdits, ProfileFileEditTest, testing::ValuesIn(editCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class ProfileFileWriteTest : public testing::Test {
protected:
    bool write(const std::string& section, const std::string& key, const std::string& value) {
        return sys::writeProfileString(file.string(), section, key, value);
    }

    TempFolder temp;
    fs::path folder = temp.path() / "windows";
    fs::path file = folder / "quillfen.ini";
    std::string original = "; keep\r\n[Form1]\r\nEdit1Text=C:\\Games\r\n";
};

TEST_F(ProfileFileWriteTest, NewFileIsWrittenInCrLfLines) {
    fs::create_directory(folder);
    ASSERT_TRUE(write("Form1", "Edit1Text", "C:\\Games\\Warcraft III\\replay\\"));
    ASSERT_TRUE(write("Form1", "FileListBox1Directory", "C:\\Games\\Replays"));
    ASSERT_TRUE(write("Form1", "DirectoryListBox1Directory", "C:\\Games\\Replays"));
    ASSERT_TRUE(write("Form2", "DirectoryListBox1Directory", "C:\\Games\\Replays"));
    EXPECT_EQ(readFile(file),
              "[Form1]\r\n"
              "Edit1Text=C:\\Games\\Warcraft III\\replay\\\r\n"
              "FileListBox1Directory=C:\\Games\\Replays\r\n"
              "DirectoryListBox1Directory=C:\\Games\\Replays\r\n"
              "\r\n"
              "[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Games\\Replays\r\n");
}

TEST_F(ProfileFileWriteTest, NewFileGetsTheUsualPermissions) {
    fs::create_directory(folder);
    const mode_t oldMask = ::umask(027);
    const bool written = write("Form1", "Edit1Text", "x");
    ::umask(oldMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

TEST_F(ProfileFileWriteTest, KeepsTheFilesPermissions) {
    writeFile(file, original);
    fs::permissions(file, fs::perms(0604));
    ASSERT_TRUE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0604));
}

TEST_F(ProfileFileWriteTest, WritesThroughALinkAndKeepsIt) {
    const fs::path target = temp.path() / "dotfiles" / "quillfen.ini";
    writeFile(target, original);
    fs::create_directory(folder);
    fs::create_symlink(target, file);
    ASSERT_TRUE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(readFile(target), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
}

TEST_F(ProfileFileWriteTest, WriteThatChangesNothingLeavesTheFileAlone) {
    writeFile(file, original);
    struct stat oldStatus {};
    ASSERT_EQ(::stat(file.c_str(), &oldStatus), 0);
    ASSERT_TRUE(write("Form1", "edit1text", "C:\\Games"));
    struct stat newStatus {};
    ASSERT_EQ(::stat(file.c_str(), &newStatus), 0);
    EXPECT_EQ(newStatus.st_ino, oldStatus.st_ino);
}

TEST_F(ProfileFileWriteTest, RefusesWhatWouldChangeTheFilesStructure) {
    writeFile(file, original);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"Form1", "Edit1Text", "C:\\a\r\nEdit1Text=b"},
        {"Form1", "Edit1Text", "a\rb"},
        {"Form1", "Edit1Text", "a\nb"},
        {"Form\n1", "Edit1Text", "a"},
        {"Form1", "Edit1\nText", "a"},
        {"Form]1", "Edit1Text", "a"},
        {"Form1", "Edit1=Text", "a"},
        {"Form1", "; Edit1Text", "a"},
        {"Form1", "[Edit1Text]", "a"},
    };
    for (const auto& write : refused) {
        EXPECT_FALSE(sys::writeProfileString(file.string(), write.section, write.key, write.value))
            << write.section << " / " << write.key << " = " << write.value;
    }
    EXPECT_EQ(readFile(file), original);
}

TEST_F(ProfileFileWriteTest, RefusedInMissingFolder) {
    EXPECT_FALSE(write("Form1", "Edit1Text", "x"));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ProfileFileWriteTest, RefusedWhenTheFileCannotBeRead) {
    fs::create_directories(file);
    EXPECT_FALSE(write("Form1", "Edit1Text", "x"));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

TEST_F(ProfileFileWriteTest, WritesInAFolderThatCannotBeListed) {
    writeFile(file, original);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
    {
        const PermissionBitsHold permissionBitsHold;
        EXPECT_TRUE(write("Form1", "Edit1Text", "C:\\New"));
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readFile(file), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

TEST_F(ProfileFileWriteTest, RefusedForReadOnlyFile) {
    writeFile(file, original);
    fs::permissions(file, fs::perms(0444));
    const PermissionBitsHold permissionBitsHold;
    EXPECT_FALSE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(readFile(file), original);
}

TEST_F(ProfileFileWriteTest, RefusedInReadOnlyFolderLeavingItAsItWas) {
    fs::create_directory(folder);
    std::optional<Tmpfs> tmpfs;
    if (::geteuid() == 0) {
        // Root writes into any folder; only a read-only mount stops it.
        tmpfs.emplace(folder, "size=1m");
        if (!tmpfs->mounted()) GTEST_SKIP() << tmpfs->failure();
    }
    writeFile(file, original);
    if (tmpfs) {
        ASSERT_TRUE(tmpfs->remountReadOnly());
    } else {
        fs::permissions(folder, fs::perms(0555));
    }
    EXPECT_FALSE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_FALSE(write("Form2", "DirectoryListBox1Directory", "C:\\New"));
    EXPECT_FALSE(sys::writeProfileString((folder / "other.ini").string(), "Form1", "A", "1"));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

TEST_F(ProfileFileWriteTest, FullDiskLeavesTheOldFile) {
    const Tmpfs tmpfs(folder, "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.failure();
    writeFile(file, original);
    fillUp(folder / "filler");

    EXPECT_FALSE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"filler", "quillfen.ini"}));

    fs::remove(folder / "filler");
    EXPECT_TRUE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(readFile(file), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
}

// A file named without a folder lives in the Windows folder of the host.
class ProfileFileHostTest : public testing::Test {
protected:
    FakeHost host;
};

TEST_F(ProfileFileHostTest, BareNameLivesInTheWindowsFolder) {
    host.install();
    ASSERT_TRUE(sys::writeProfileString("quillfen.ini", "Form1", "Edit1Text", "C:\\Games"));
    EXPECT_EQ(readFile(host.driveC() / "windows" / "quillfen.ini"),
              "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    writeFile(host.driveC() / "windows" / "quillfen.ini", "[Form1]\r\nEdit1Text=C:\\Other\r\n");
    EXPECT_EQ(sys::readProfileString("quillfen.ini", "Form1", "Edit1Text", absent), "C:\\Other");
}

TEST_F(ProfileFileHostTest, ConfigFolderIsMadeWhenMissing) {
    fs::remove(host.driveC() / "windows");
    host.install();
    ASSERT_FALSE(fs::exists(host.home() / ".config"));
    ASSERT_TRUE(sys::writeProfileString("quillfen.ini", "Form1", "Edit1Text", "C:\\Games"));
    EXPECT_EQ(readFile(host.home() / ".config" / "quillfen.ini"),
              "[Form1]\r\nEdit1Text=C:\\Games\r\n");
}

}  // namespace
