/*
 * Tests when TIniFile reads and writes its file: one read serves all later reads, writes are held
 * until the object is released, and a write that cannot be done throws EIniFileException. The
 * tests look at the disk directly, before and after the release.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/system/Error.h"
#include "platform/system/IniFiles.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FileSystemFixtures.h"

namespace fs = std::filesystem;
using testing_support::FakeHost;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::Tmpfs;
using testing_support::writeFile;

namespace {

TEST(IniFileTest, ReadsTheFileOnceForAllItsReads) {
    TempFolder temp;
    const fs::path file = temp.path() / "quillfen.ini";
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    const TIniFile ini(file.string());
    EXPECT_EQ(ini.ReadString("Form1", "Edit1Text", "C:\\default"), "C:\\Games");
    // Changed behind the object's back, so the old value below can come only from what it read
    // before.
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Other\r\n");
    EXPECT_EQ(ini.ReadString("Form1", "Edit1Text", "C:\\default"), "C:\\Games");
}

TEST(IniFileTest, WritesReachTheFileWhenItIsReleased) {
    TempFolder temp;
    const fs::path file = temp.path() / "quillfen.ini";
    {
        // The inner block ends the object's life, so the file can be checked after the release.
        TIniFile ini(file.string());
        ini.WriteString("Form1", "Edit1Text", "C:\\Games");
        ini.WriteString("Form2", "DirectoryListBox1Directory", "C:\\Replays");
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(readFile(file),
              "[Form1]\r\nEdit1Text=C:\\Games\r\n\r\n[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n");
}

// The disk fills between the writes and the release: the release itself reports it.
TEST(IniFileTest, ReleaseThatCannotWriteThrows) {
    TempFolder temp;
    const Tmpfs tmpfs(temp.path() / "windows", "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.failure();
    const fs::path file = temp.path() / "windows" / "quillfen.ini";
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    try {
        TIniFile ini(file.string());
        // 100000 bytes cannot fit into the 64k (65536 bytes) of the mounted file system. The
        // object is declared inside the try block so that the exception from its release is
        // caught.
        ini.WriteString("Form1", "Edit1Text", std::string(100000, 'x'));
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + file.string());
        // A failed release must leave the old content whole and no half-written file beside it.
        EXPECT_EQ(readFile(file), "[Form1]\r\nEdit1Text=C:\\Games\r\n");
        EXPECT_EQ(namesIn(file.parent_path()), std::set<std::string>{"quillfen.ini"});
        return;
    }
    FAIL() << "the release did not report the full disk";
}

TEST(IniFileTest, RefusedWriteNamesTheFileAsGiven) {
    FakeHost host;
    host.install();
    // A folder in the file's place can be neither read nor replaced, even by root.
    fs::create_directory(host.driveC() / "windows" / "quillfen.ini");
    TIniFile ini("quillfen.ini");
    try {
        // Here the write itself must throw, without waiting for the release. The message repeats
        // the bare name, not the host path it stands for.
        ini.WriteString("Form1", "Edit1Text", "C:\\Games");
        FAIL() << "the write was not refused";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), "Unable to write to quillfen.ini");
    }
}

}  // namespace
