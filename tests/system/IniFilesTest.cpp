#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/Error.h"
#include "platform/system/IniFiles.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using testing_support::FakeHost;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

namespace {

TEST(IniFileTest, EachReadLooksTheFileUpAgain) {
    TempFolder temp;
    const fs::path file = temp.path() / "quillfen.ini";
    TIniFile ini(file.string());
    EXPECT_EQ(ini.ReadString("Form1", "Edit1Text", "C:\\default"), "C:\\default");
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    EXPECT_EQ(ini.ReadString("Form1", "Edit1Text", "C:\\default"), "C:\\Games");
    writeFile(file, "[Form1]\r\nEdit1Text=\r\n");
    EXPECT_EQ(ini.ReadString("Form1", "Edit1Text", "C:\\default"), "");
}

TEST(IniFileTest, WritesGoStraightToTheFile) {
    TempFolder temp;
    const fs::path file = temp.path() / "quillfen.ini";
    TIniFile ini(file.string());
    ini.WriteString("Form1", "Edit1Text", "C:\\Games");
    EXPECT_EQ(readFile(file), "[Form1]\r\nEdit1Text=C:\\Games\r\n");
}

TEST(IniFileTest, RefusedWriteNamesTheFileAsGiven) {
    FakeHost host;
    host.install();
    // A folder in the file's place can be neither read nor replaced, even by root.
    fs::create_directory(host.driveC() / "windows" / "quillfen.ini");
    TIniFile ini("quillfen.ini");
    try {
        ini.WriteString("Form1", "Edit1Text", "C:\\Games");
        FAIL() << "the write was not refused";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), "Unable to write to quillfen.ini");
    }
}

}  // namespace
