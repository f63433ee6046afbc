/*
 * Checks how an INI-style settings file is read and changed: the text rules through tables of
 * exact file bytes, and the save through its effect on real files. Single reads and saves go
 * through readProfileString and writeProfileString; a sys::ProfileFile object reads once, collects
 * writes and puts them into the file at flush(). ProfileFileWriteTest holds the paths that the
 * lock, sequence and process fixtures build upon. Its tests arrange permissions, full disks, locks
 * or killed processes, save, and then compare the file's bytes and often the folder's names, so
 * that a lost key or a left-over temporary file shows.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/system/ProfileFile.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FileSystemFixtures.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::FakeHost;
using testing_support::namesIn;
using testing_support::PermissionBitsHold;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::Tmpfs;
using testing_support::writeFile;

namespace {

// The default passed to reads. No file in these tests holds this text, so a missing key can be
// told from a key with an empty value, which reads as "".
constexpr const char* absent = "<absent>";

std::string as(std::size_t count) { return std::string(count, 'a'); }

// Text of the Basic Multilingual Plane, UTF-8 to UTF-16LE with its byte-order mark, as a
// Windows editor saves it.
std::string utf16(std::string_view utf8) {
    std::string bytes = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        // char may be signed; without the cast a byte such as 0xD1 would turn negative and take
        // the wrong branch below.
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
        unsigned unit = byte(0);
        std::size_t length = 1;
        // A lead byte from 0xE0 up is read as the start of three bytes, so the input must hold no
        // four-byte character. Surrogates are not refused: "\xED\xA0\x80" gives 0xD000 | 0x800 =
        // 0xD800, which is how the cases below put a lone surrogate into a file.
        if (unit >= 0xE0) {
            unit = (unit & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
            length = 3;
        } else if (unit >= 0xC0) {
            // "я" is D1 8F: 0x11 << 6 | 0x0F = 0x44F, stored below as 4F 04.
            unit = (unit & 0x1F) << 6 | (byte(1) & 0x3F);
            length = 2;
        }
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
        i += length;
    }
    return bytes;
}

// Writes to a new file until the file system has no room left.
void fillUp(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Kept before close(), which may set errno itself.
    const int error = errno;
    ::close(fd);
    // Proves that the loop ended for want of room and not for another error. A failed ASSERT ends
    // this function alone, not the test that called it.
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

// At most 2047 bytes of a value come back, and no character is split. 2045 letters and "я" make
// 2047 and fit; after 2046 letters "я" would end at 2048, so it is dropped whole and 2046 bytes
// remain; "😀" after 2044 letters goes the same way. Bytes that are not UTF-8 are cut at 2047
// without such care. Of two sections with one name the first alone is searched, even when the key
// stands in the second, and "[broken" without its closing bracket opens no section.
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
    {"ValueCutAtNul", "[Form1]\r\nEdit1Text=ab\0cd\r\n"s, "Form1", "Edit1Text", "ab"},
    {"QuotedValueCutAtNul", "[Form1]\r\nEdit1Text=\"a\0b\"\r\n"s, "Form1", "Edit1Text", "a"},
    {"NamesAskedForWithBlanks", "[Form1]\r\nEdit1Text=x\r\n", " Form1\t", " Edit1Text ", "x"},
    {"Utf16", utf16("[Form1]\r\nEdit1Text=C:\\Игры\r\n"), "Form1", "Edit1Text", "C:\\Игры"},
    {"Utf16InOtherCase", utf16("; x\r\n[НАСТРОЙКИ]\r\nКлюч=1\r\n"), "настройки", "КЛЮЧ", "1"},
    {"Utf16MissingKey", utf16("[Form1]\r\nOther=x\r\n"), "Form1", "Edit1Text", absent},
    {"Utf16LoneSurrogateKept", utf16("[Form1]\r\nA=\xED\xA0\x80\r\nEdit1Text=x\r\n"), "Form1",
     "Edit1Text", "x"},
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
    // The whole file after the save, byte for byte, so a line end or byte-order mark changed by
    // accident fails the case.
    std::string after;
};

void PrintTo(const EditCase& editCase, std::ostream* out) { *out << editCase.name; }

// A replaced line keeps the key as the file spells it and its own line end, but not its blanks or
// quotes: '  edit1text = "old"  ' becomes 'edit1text=C:\New'. A new key goes after the last entry
// of the first section of that name, before the notes and blank lines that follow. A new section
// is set off by one blank line, not doubled where the file already ends in one, and an unfinished
// last line is ended first. New lines copy the file's line end; an empty file gets CRLF.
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
    // Names are written as the read finds them: without the blanks around them.
    {"NamesWithBlanksFindTheirSection", "[Form1]\r\nA=1\r\n", " Form1 ", "\tB ", "2",
     "[Form1]\r\nA=1\r\nB=2\r\n"},
    {"NamesWithBlanksInANewSection", "", " Form1 ", " A ", "1", "[Form1]\r\nA=1\r\n"},
    {"ValueCutAtNul", "[Form1]\r\nA=1\r\n", "Form1", "A", "ab\0cd"s, "[Form1]\r\nA=ab\r\n"},
    {"Utf16ReplaceKeepsTheRest", utf16("; Игры\r\n[Form1]\r\nA=1\r\n[Other]\r\nb=Ж\r\n"), "Form1",
     "A", "C:\\Игры", utf16("; Игры\r\n[Form1]\r\nA=C:\\Игры\r\n[Other]\r\nb=Ж\r\n")},
    {"Utf16NewSection", utf16("[Form1]\nA=1\n"), "Form2", "B", "Ж",
     utf16("[Form1]\nA=1\n\n[Form2]\nB=Ж\n")},
    // A byte that is no UTF-8 goes in as a lone surrogate that a read turns back into it.
    {"Utf16NonUtf8ValueReadsBackByteForByte", utf16("[Form1]\r\nA=1\r\n"), "Form1", "A",
     "C:\\\xCF\xF0", utf16("[Form1]\r\nA=C:\\\xED\xB3\x8F\xED\xB3\xB0\r\n")},
    {"Utf16LoneSurrogateKept", utf16("[Form1]\r\nA=1\r\nB=\xED\xB0\x80\r\n"), "Form1", "A", "2",
     utf16("[Form1]\r\nA=2\r\nB=\xED\xB0\x80\r\n")},
    // U+DCC3 U+DCA9 read as the bytes C3 A9, which are also "é": the line keeps its own units,
    // and so does a last line without a line end that a new entry follows.
    {"Utf16LoneSurrogatesThatReadAsUtf8Kept",
     utf16("; \xED\xB3\x83\xED\xB2\xA9\r\n[Form1]\r\nA=1\r\nB=\xED\xB3\x83\xED\xB2\xA9"), "Form1",
     "C", "\xC3\xA9",
     utf16("; \xED\xB3\x83\xED\xB2\xA9\r\n[Form1]\r\nA=1\r\nB=\xED\xB3\x83\xED\xB2\xA9\r\nC=\xC3\xA9\r\n")},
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
    // A save may use a temporary file next to the settings file; none may remain.
    EXPECT_EQ(namesIn(temp.path()), std::set<std::string>{"quillfen.ini"});
}

INSTANTIATE_TEST_SUITE_P(ProfileEdits, ProfileFileEditTest, testing::ValuesIn(editCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class ProfileFileWriteTest : public testing::Test {
protected:
    bool write(const std::string& section, const std::string& key, const std::string& value) {
        // Each call is a complete save: it reads the file, changes one entry and writes the result
        // back.
        return sys::writeProfileString(file.string(), section, key, value);
    }

    // The paths build on each other, so their order of declaration matters. The folder is just a
    // path at first: a test that needs it on disk has to bring it about.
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
    // A file made with mode 0666 under umask 027 gets 0666 & ~027 = 0640. The umask belongs to the
    // whole process, so it is put back before a check can leave the test.
    const mode_t oldMask = ::umask(027);
    const bool written = write("Form1", "Edit1Text", "x");
    ::umask(oldMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

TEST_F(ProfileFileWriteTest, KeepsTheFilesPermissions) {
    writeFile(file, original);
    // Creation with 0666 under the usual umask 022 would give 0644 and not 0604, so a save that
    // replaces the file has to carry the old mode over.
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
    // Renaming a new file over the link would leave an ordinary file here and the old text in the
    // target.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(readFile(target), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
}

TEST_F(ProfileFileWriteTest, WriteThatChangesNothingLeavesTheFileAlone) {
    writeFile(file, original);
    struct stat oldStatus {};
    ASSERT_EQ(::stat(file.c_str(), &oldStatus), 0);
    // The key in another case finds the entry and the value equals the stored one, so there is
    // nothing to save, which still counts as success. A replaced file would show another inode
    // number.
    ASSERT_TRUE(write("Form1", "edit1text", "C:\\Games"));
    struct stat newStatus {};
    ASSERT_EQ(::stat(file.c_str(), &newStatus), 0);
    EXPECT_EQ(newStatus.st_ino, oldStatus.st_ino);
}

TEST_F(ProfileFileWriteTest, RefusesWhatWouldChangeTheFilesStructure) {
    writeFile(file, original);
    // What these would do if written: a line break in the value starts a line of its own;
    // "Edit1=Text" would read back as the key "Edit1" with the value "Text=a"; a key that starts
    // with ";" turns into a comment, and one in brackets into a section header.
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
    // The folder of a path given in full is not made on the way, unlike the config folder in the
    // last test.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ProfileFileWriteTest, RefusedWhenTheFileCannotBeRead) {
    // A folder stands at the file's own path, so something exists there but gives no text. Taking
    // that for an empty file would let the save go on.
    fs::create_directories(file);
    EXPECT_FALSE(write("Form1", "Edit1Text", "x"));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

TEST_F(ProfileFileWriteTest, WritesInAFolderThatCannotBeListed) {
    writeFile(file, original);
    // Write and search rights without read: files can be made and opened by name, but the folder
    // cannot be listed. Looking for left-over temporary files is then impossible and must not stop
    // the save.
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
    // The folder still allows a rename over the file, which asks for no right on the file itself;
    // a read-only file is to be refused all the same.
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
    // Written after the mount, which would hide anything put into the folder before.
    writeFile(file, original);
    if (tmpfs) {
        ASSERT_TRUE(tmpfs->remountReadOnly());
    } else {
        // A writable file would be written in place.
        fs::permissions(file, fs::perms(0444));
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
    // The old text needs its room before the filler takes the rest.
    writeFile(file, original);
    fillUp(folder / "filler");

    EXPECT_FALSE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"filler", "quillfen.ini"}));

    // The same save succeeds once there is room, so the failure came from the full disk alone and
    // left nothing in the way.
    fs::remove(folder / "filler");
    EXPECT_TRUE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(readFile(file), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
}

TEST_F(ProfileFileWriteTest, WritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
    writeFile(file, original + "; a long tail that the shorter new text must not leave behind\r\n");
    struct stat oldStatus {};
    ASSERT_EQ(::stat(file.c_str(), &oldStatus), 0);
    // No file can be made or renamed in the folder now, while the file itself stays writable, so
    // the save has to write into it. The equal inode numbers at the end show that it did.
    fs::permissions(folder, fs::perms(0555));
    bool written = false;
    {
        const PermissionBitsHold permissionBitsHold;
        sys::ProfileFile sequence(file.string());
        written = sequence.writeString("Form1", "Edit1Text", "C:\\New") &&
                  sequence.writeString("Form2", "B", "2") && sequence.flush();
    }
    // Given back before an ASSERT can leave the test, so that the folder can be listed and removed
    // again.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFile(file),
              "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n; a long tail that the shorter new text "
              "must not leave behind\r\n\r\n[Form2]\r\nB=2\r\n");
    struct stat newStatus {};
    ASSERT_EQ(::stat(file.c_str(), &newStatus), 0);
    EXPECT_EQ(newStatus.st_ino, oldStatus.st_ino);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

TEST_F(ProfileFileWriteTest, ShorterTextWrittenInPlaceLeavesNoTail) {
    // The new text is 22 bytes shorter; unless the file is cut to its new length, the end of the
    // old text stays behind it.
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\A very long folder name\r\n");
    fs::permissions(folder, fs::perms(0555));
    bool written = false;
    {
        const PermissionBitsHold permissionBitsHold;
        written = write("Form1", "Edit1Text", "C:\\A");
    }
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFile(file), "[Form1]\r\nEdit1Text=C:\\A\r\n");
}

// The in-place write of a file that grows past its last block, on a full disk: the room is
// asked for before a byte is written, so the file keeps every old byte.
TEST_F(ProfileFileWriteTest, InPlaceSaveOnAFullDiskLeavesTheFileAsItWas) {
    const Tmpfs tmpfs(folder, "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.failure();
    // The original is 37 bytes, so the file has 37 + 2 + 4000 + 2 = 4041 and fits one block of
    // 4096. The new value is 203 bytes instead of 8 and would bring the file to 4236, past that
    // block, on a disk with none left.
    const std::string old = original + "; " + std::string(4000, 'k') + "\r\n";
    writeFile(file, old);
    fillUp(folder / "filler");
    fs::permissions(folder, fs::perms(0555));
    // Starts as true, so that the check below passes only if the save really reported failure.
    bool written = true;
    {
        const PermissionBitsHold permissionBitsHold;
        written = write("Form1", "Edit1Text", "C:\\" + std::string(200, 'n'));
    }
    fs::permissions(folder, fs::perms::owner_all);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(file), old);
}

// A sparse file of 3 GB (a few blocks on disk) under the settings file's name.
TEST_F(ProfileFileWriteTest, HugeFileIsNeitherReadNorRewritten) {
    writeFile(file, original);
    // The cast comes first because 3 << 30 does not fit a 32-bit int. The file grows with zeros
    // after its 37 bytes, so the entry asked for is still there at the start, and the read gives
    // the default because of the size.
    constexpr off_t size = off_t{3} << 30;
    ASSERT_EQ(::truncate(file.c_str(), size), 0);

    EXPECT_EQ(sys::readProfileString(file.string(), "Form1", "Edit1Text", absent), absent);
    EXPECT_FALSE(write("Form1", "Edit1Text", "C:\\New"));

    EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(size));
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string start(original.size(), '\0');
    EXPECT_EQ(::read(fd, start.data(), start.size()), std::ssize(start));
    ::close(fd);
    EXPECT_EQ(start, original);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

// Another program keeps a lock on the settings file's folder (flock(1) on the Windows folder),
// and lets it go after a while. Reading waits for nobody; a save waits five seconds at most.
class ProfileFileForeignLockTest : public ProfileFileWriteTest {
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override {
        writeFile(file, original);
        // A flock lock belongs to the open file description, so this one stands in the way of a
        // descriptor that the save opens for itself, though both are in one process.
        held_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held_, 0);
        ASSERT_EQ(::flock(held_, LOCK_EX), 0);
    }
    // The order matters: the thread is told to stop, then joined, and the descriptor is closed
    // last, since the thread still unlocks through it. joinable() is false if no thread was
    // started.
    void TearDown() override {
        {
            const std::lock_guard lock(mutex_);
            // Set under the mutex, so that the thread cannot find the flag unset and then miss the
            // notification.
            ending_ = true;
        }
        ended_.notify_all();
        if (releaser_.joinable()) releaser_.join();
        ::close(held_);
    }

    // Lets the lock go after `holding`, or when the test ends.
    void releaseAfter(std::chrono::milliseconds holding) {
        releaser_ = std::thread([this, holding] {
            std::unique_lock lock(mutex_);
            // Wakes when the test ends, so a hold of 8 seconds does not delay a test that is done
            // sooner; the predicate also covers spurious wake-ups.
            ended_.wait_for(lock, holding, [this] { return ending_; });
            ::flock(held_, LOCK_UN);
        });
    }

    static double secondsSince(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    int held_ = -1;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    std::thread releaser_;
};

TEST_F(ProfileFileForeignLockTest, ReadingWaitsForNoLock) {
    // Held longer than a save would wait, so a read that waited for the lock would go past the 2
    // seconds allowed.
    releaseAfter(std::chrono::seconds(8));
    const Clock::time_point start = Clock::now();

    EXPECT_EQ(sys::readProfileString(file.string(), "Form1", "Edit1Text", absent), "C:\\Games");
    EXPECT_LT(secondsSince(start), 2.0);
}

TEST_F(ProfileFileForeignLockTest, SaveFailsAfterFiveSecondsLeavingTheFile) {
    releaseAfter(std::chrono::seconds(8));
    const Clock::time_point start = Clock::now();

    EXPECT_FALSE(write("Form1", "Edit1Text", "C:\\New"));
    const double waited = secondsSince(start);
    // The lower bound shows that the save did wait; the upper one, that it gave up before the lock
    // was let go at 8 seconds.
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 7.0);
    EXPECT_EQ(readFile(file), original);
}

TEST_F(ProfileFileForeignLockTest, SaveTakesALockLetGoWithinFiveSeconds) {
    releaseAfter(std::chrono::seconds(1));

    EXPECT_TRUE(write("Form1", "Edit1Text", "C:\\New"));
    EXPECT_EQ(readFile(file), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
}

// The save's read is made under the lock: the keys another save wrote while this sequence
// read are kept.
TEST_F(ProfileFileWriteTest, SaveChangesTheFileAsItIsUnderTheLock) {
    writeFile(file, original);
    sys::ProfileFile sequence(file.string());
    EXPECT_EQ(sequence.readString("Form1", "Edit1Text", absent), "C:\\Games");
    // Stands for another program's save. The sequence has already read the older text; writing
    // that back would drop [Theirs].
    writeFile(file, original + "[Theirs]\r\nKey=1\r\n");

    ASSERT_TRUE(sequence.writeString("Form1", "Edit1Text", "C:\\New") && sequence.flush());
    EXPECT_EQ(readFile(file), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n[Theirs]\r\nKey=1\r\n");
}

// One sequence reads the file once and writes it once.
class ProfileFileSequenceTest : public ProfileFileWriteTest {
protected:
    void SetUp() override { writeFile(file, original); }

    ino_t inode() const {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
    }
};

TEST_F(ProfileFileSequenceTest, ReadsTheFileAsItWasAtTheFirstRead) {
    sys::ProfileFile sequence(file.string());
    EXPECT_EQ(sequence.readString("Form1", "Edit1Text", absent), "C:\\Games");
    // The later reads are answered from the text kept since the first, so neither the changed
    // value nor the new key is seen.
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Changed\r\nOther=1\r\n");
    EXPECT_EQ(sequence.readString("Form1", "Edit1Text", absent), "C:\\Games");
    EXPECT_EQ(sequence.readString("Form1", "Other", absent), absent);
}

TEST_F(ProfileFileSequenceTest, WritesReachTheFileTogetherAtTheFlush) {
    const ino_t before = inode();
    sys::ProfileFile sequence(file.string());
    ASSERT_TRUE(sequence.writeString("Form1", "Edit1Text", "C:\\New"));
    ASSERT_TRUE(sequence.writeString("Form1", "FileListBox1Directory", "C:\\Replays"));
    ASSERT_TRUE(sequence.writeString("Form2", "DirectoryListBox1Directory", "C:\\Replays"));
    EXPECT_EQ(sequence.readString("Form1", "Edit1Text", absent), "C:\\New")
        << "a read sees the sequence's own writes";
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(inode(), before);

    ASSERT_TRUE(sequence.flush());
    EXPECT_EQ(readFile(file),
              "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\nFileListBox1Directory=C:\\Replays\r\n"
              "\r\n[Form2]\r\nDirectoryListBox1Directory=C:\\Replays\r\n");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

TEST_F(ProfileFileSequenceTest, RefusedWriteLeavesTheEarlierOnesToTheFlush) {
    sys::ProfileFile sequence(file.string());
    ASSERT_TRUE(sequence.writeString("Form1", "Edit1Text", "C:\\New"));
    // A refusal drops that one value and nothing else: the flush still saves the value set just
    // before.
    EXPECT_FALSE(sequence.writeString("Form1", "Edit1Text", "a\r\nb"));
    ASSERT_TRUE(sequence.flush());
    EXPECT_EQ(readFile(file), "; keep\r\n[Form1]\r\nEdit1Text=C:\\New\r\n");
}

// Whatever is not an ordinary file reads as no file and is never written: a FIFO would block
// the open, a device would be read for ever.
struct HostileFile {
    const char* name;
    void (*make)(const fs::path& file);
};

void PrintTo(const HostileFile& hostile, std::ostream* out) { *out << hostile.name; }

const HostileFile hostileFiles[] = {
    {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"LinkToAFifo",
     [](const fs::path& file) {
         // The pipe stands beside the link, so the folder holds two names, and the test compares
         // with names taken beforehand. What counts is the target: a look at the path without
         // following it would show a link and not a pipe.
         const fs::path fifo = file.parent_path() / "fifo";
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         fs::create_symlink(fifo, file);
     }},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }},
};

class ProfileFileHostileTest : public testing::TestWithParam<HostileFile> {
protected:
    void SetUp() override {
        fs::create_directory(folder);
        GetParam().make(file);
    }

    TempFolder temp;
    fs::path folder = temp.path() / "windows";
    fs::path file = folder / "quillfen.ini";
};

TEST_P(ProfileFileHostileTest, ReadsAsNoFileAndIsNeverWritten) {
    const auto namesBefore = namesIn(folder);
    EXPECT_EQ(sys::readProfileString(file.string(), "Form1", "Edit1Text", absent), absent);
    EXPECT_FALSE(sys::writeProfileString(file.string(), "Form1", "Edit1Text", "x"));
    EXPECT_EQ(namesIn(folder), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(NotOrdinaryFiles, ProfileFileHostileTest, testing::ValuesIn(hostileFiles),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Saves running at the same time from other processes, and saves killed at any moment.
class ProfileFileProcessTest : public ProfileFileWriteTest {
protected:
    void SetUp() override { writeFile(file, original); }

    // Runs `work` in a child process, which ends when it returns.
    template <typename Work>
    pid_t start(Work work) {
        const pid_t child = ::fork();
        // The death signal takes the child along if the test process dies; otherwise a child that
        // saves without end would keep running.
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The child has a copy of the whole process, fixture included, so it must end through
            // _exit(). Returning would run the copied fixture's cleanup on the folder that the
            // parent still uses, and carry on with the other tests.
            work();
            ::_exit(0);
        }
        return child;
    }

    static bool exitedWell(pid_t child) {
        int status = 0;
        // A child killed by a signal counts as failed, and so does one that ended with another
        // code, as the savers below do with 1 when a save fails.
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }
};

// Each process keeps a key of its own and writes a shared one, in sequences of several writes
// like the close's: a sequence that read the file before the other's replace and replaced it
// after would lose the other's key.
TEST_F(ProfileFileProcessTest, TwoProcessesSavingTogetherLoseNoKey) {
    constexpr int rounds = 300;
    const auto saver = [&](const std::string& name) {
        return [&, name] {
            for (int round = 1; round <= rounds; ++round) {
                sys::ProfileFile sequence(file.string());
                const std::string value = name + " " + std::to_string(round);
                // Value and Writer go into the file in one flush, which is what lets the end of
                // the test check that they belong together.
                if (!sequence.writeString("Shared", "Value", value) ||
                    !sequence.writeString(name, "Round", std::to_string(round)) ||
                    !sequence.writeString("Shared", "Writer", name) || !sequence.flush())
                    ::_exit(1);
            }
        };
    };
    const pid_t first = start(saver("First"));
    const pid_t second = start(saver("Second"));
    ASSERT_TRUE(exitedWell(first));
    ASSERT_TRUE(exitedWell(second));

    const auto read = [&](const char* section, const char* key) {
        return sys::readProfileString(file.string(), section, key, absent);
    };
    EXPECT_EQ(read("First", "Round"), std::to_string(rounds));
    EXPECT_EQ(read("Second", "Round"), std::to_string(rounds));
    const std::string writer = read("Shared", "Writer");
    EXPECT_TRUE(writer == "First" || writer == "Second") << writer;
    // The last save of all is the last round of one of the two, so the shared value must carry
    // that writer's name and the number 300. A mismatch would mean that parts of two sequences had
    // been mixed.
    EXPECT_EQ(read("Shared", "Value"), writer + " " + std::to_string(rounds));
    EXPECT_EQ(read("Form1", "Edit1Text"), "C:\\Games");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
}

// A save killed between creating its replacement and renaming it leaves that file behind; the
// next save removes it, and never one that a live save still holds.
TEST_F(ProfileFileProcessTest, SavesKilledAtAnyMomentLeaveNothingBehind) {
    // 262144 bytes make a save long enough for a kill to fall into it. The round's number at the
    // end makes each value new, as a save that changes nothing leaves the file alone.
    const std::string large = std::string(256 << 10, 'x');
    std::mt19937 random(11);
    std::size_t mostLeft = 0;
    for (int kill = 0; kill < 60; ++kill) {
        const pid_t child = start([&] {
            for (int round = 0;; ++round) {
                if (!sys::writeProfileString(file.string(), "Form1", "Edit1Text",
                                             large + std::to_string(round)))
                    ::_exit(1);
            }
        });
        // From 0 to 2999 microseconds, so that a kill can come before the first save is done or
        // during a later one.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The settings file itself is not counted. The number is printed and not checked, because
        // whether a kill leaves a file behind is a matter of timing.
        mostLeft = std::max(mostLeft, namesIn(folder).size() - 1);
        const std::string value =
            sys::readProfileString(file.string(), "Form1", "Edit1Text", absent);
        // Either the first value still stands or a whole save has landed. A read gives at most
        // 2047 bytes, so no more than that can be compared.
        ASSERT_TRUE(value == "C:\\Games" || value.starts_with(large.substr(0, 2047)))
            << "a save left the file partial";
    }
    std::cout << "temporary files left at most after a kill: " << mostLeft << "\n";

    // A sequence that lives holds its replacement: another save must leave it.
    sys::ProfileFile living(file.string());
    ASSERT_TRUE(living.writeString("Form1", "Edit1Text", "C:\\Living"));
    // This save succeeds while the other sequence has writes waiting, so a sequence does not hold
    // the folder's lock between its writes and its flush.
    ASSERT_TRUE(write("Form2", "DirectoryListBox1Directory", "C:\\Replays"));
    // Two names also mean that whatever the last kill left is gone by now.
    EXPECT_EQ(namesIn(folder).size(), 2u) << "the living sequence's replacement and the file";
    ASSERT_TRUE(living.flush());
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"quillfen.ini"});
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));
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
    // Written through the host path and read by the bare name, so reading must resolve the name as
    // writing does.
    writeFile(host.driveC() / "windows" / "quillfen.ini", "[Form1]\r\nEdit1Text=C:\\Other\r\n");
    EXPECT_EQ(sys::readProfileString("quillfen.ini", "Form1", "Edit1Text", absent), "C:\\Other");
}

TEST_F(ProfileFileHostTest, ConfigFolderIsMadeWhenMissing) {
    // Removed before install(), so the host starts without a Windows folder and the settings go to
    // .config in the home folder, which the save has to make itself.
    fs::remove(host.driveC() / "windows");
    host.install();
    ASSERT_FALSE(fs::exists(host.home() / ".config"));
    ASSERT_TRUE(sys::writeProfileString("quillfen.ini", "Form1", "Edit1Text", "C:\\Games"));
    EXPECT_EQ(readFile(host.home() / ".config" / "quillfen.ini"),
              "[Form1]\r\nEdit1Text=C:\\Games\r\n");
}

}  // namespace
