/*
 * Checks how settings entries are read and written, down to the bytes and the encoding of the
 * file. Tests on the first fixture lay down raw bytes in a scratch folder, call the profile
 * functions, and then look at the bytes again. Tests on the second go through TIniFile with a bare
 * file name, which lands in the Windows folder outside any scratch folder, so that fixture deletes
 * the file itself.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <optional>
#include <string>

#include "platform/system/Error.h"
#include "platform/system/Host.h"
#include "platform/system/IniFiles.h"
#include "platform/system/ProfileFile.h"
#include "tests/system/win32/ScratchFolder.h"

namespace {

using testing_support::addAttributes;
using testing_support::readFile;
using testing_support::writeFile;

// The UTF-16 little-endian byte order mark, as the first two bytes of the file.
constexpr std::string_view utf16Mark = "\xFF\xFE";

class Win32Profile : public ::testing::Test {
protected:
    std::string file() const { return scratch / "quillfen.ini"; }

    testing_support::ScratchFolder scratch;
};

TEST_F(Win32Profile, FirstWriteCreatesAUnicodeFileThatKeepsAnyScript) {
    ASSERT_TRUE(sys::writeProfileString(file(), "Params", "Edit1Text", "C:\\Игры\\replay\\"));
    EXPECT_TRUE(readFile(file()).starts_with(utf16Mark));
    // Section and key are found whatever their case: "params" matches the "Params" just written.
    EXPECT_EQ(sys::readProfileString(file(), "params", "EDIT1TEXT", ""), "C:\\Игры\\replay\\");
}

TEST_F(Win32Profile, MissingFileSectionOrKeyGivesTheDefault) {
    // Nothing has made the file yet, so this is the missing-file case; the write below sets up the
    // other two.
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Edit1Text", "none"), "none");
    writeFile(file(), "[Params]\r\nDir=C:\\\r\n");
    EXPECT_EQ(sys::readProfileString(file(), "Other", "Dir", "none"), "none");
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Edit1Text", "none"), "none");
}

// Files that earlier versions wrote are in the ANSI code page, with any line ends.
TEST_F(Win32Profile, AnsiFileKeepsItsOtherLinesAndTakesTheValueInPlace) {
    writeFile(file(), "; kept\n[Params]\nEdit1Text=C:\\old\nDir=C:\\Replays\n[Other]\nx=1\n");
    ASSERT_TRUE(sys::writeProfileString(file(), "Params", "Edit1Text", "D:\\new"));
    const std::string content = readFile(file());
    EXPECT_FALSE(content.starts_with(utf16Mark)) << "stays ANSI while it can";
    EXPECT_NE(content.find("; kept"), std::string::npos);
    // A value that was not written gives npos, the largest position, and fails here too. A lost
    // Dir line is caught by the read below.
    EXPECT_LT(content.find("Edit1Text=D:\\new"), content.find("Dir=C:\\Replays"));
    EXPECT_NE(content.find("[Other]"), std::string::npos);
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Dir", ""), "C:\\Replays");
    EXPECT_EQ(sys::readProfileString(file(), "Other", "x", ""), "1");
}

// "C:\Café" in the ANSI code page, as an earlier version would have saved it.
std::optional<std::string> cafeInAnsi() {
    const wchar_t text[] = L"Dir=C:\\Caf\u00E9";
    char bytes[32] = {};
    BOOL lost = FALSE;
    // The length -1 converts the closing null as well, so the bytes end as a C string. Without
    // WC_NO_BEST_FIT_CHARS a code page lacking "é" could turn it into a plain "e" and the loss
    // would go unnoticed.
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, bytes,
                                             sizeof bytes, nullptr, &lost);
    if (length == 0 || lost) return std::nullopt;
    return std::string(bytes);
}

TEST_F(Win32Profile, AnsiFileBecomesUnicodeForAValueItsCodePageCannotHold) {
    const std::optional<std::string> cafe = cafeInAnsi();
    if (!cafe) GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " has no \"é\"";
    writeFile(file(), "; kept\r\n[Params]\r\n" + *cafe + "\r\n");
    // Read before any write, this shows that the bytes are taken as ANSI while the file has no
    // mark.
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Dir", ""), "C:\\Café");
    ASSERT_TRUE(sys::writeProfileString(file(), "Params", "Edit1Text", "C:\\Реплеи"));
    EXPECT_TRUE(readFile(file()).starts_with(utf16Mark));
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Edit1Text", ""), "C:\\Реплеи");
    // The old line has to be converted along with the file: its ANSI bytes copied as they were
    // would not read back as "é" in UTF-16.
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Dir", ""), "C:\\Café");
}

// A sparse file of 3 GB under the settings file's name, its first line an entry: the system's
// service would read it for many seconds and rewrite it as a few lines.
TEST_F(Win32Profile, HugeFileIsNeitherReadNorRewritten) {
    const std::string head = "[Params]\r\nDir=C:\\\r\n";
    writeFile(file(), head);
    {
        const HANDLE handle = ::CreateFileA(file().c_str(), GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        ::DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        // The file is marked sparse before it grows, so the added range needs no disk space of its
        // own.
        LARGE_INTEGER size{};
        // 3 * 2^30 is 3221225472, past the range of a signed 32-bit number; the LL keeps the shift
        // itself from overflowing.
        size.QuadPart = 3LL << 30;
        const bool grown = ::SetFilePointerEx(handle, size, nullptr, FILE_BEGIN) &&
                           ::SetEndOfFile(handle);
        ::CloseHandle(handle);
        // Checked only after the handle is closed, because a failed ASSERT leaves the test at
        // once. The handle shares nothing, so while open it would also keep the calls below from
        // opening the file.
        ASSERT_TRUE(grown);
    }

    // The entry does stand in the first line, so getting the default shows that the file was not
    // read.
    EXPECT_EQ(sys::readProfileString(file(), "Params", "Dir", "none"), "none");
    EXPECT_FALSE(sys::writeProfileString(file(), "Params", "Dir", "D:\\"));

    // Only the size and the first bytes are fetched, as readFile would load all 3 GB.
    const HANDLE handle = ::CreateFileA(file().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    std::string start(head.size(), '\0');
    DWORD got = 0;
    const bool read = ::GetFileSizeEx(handle, &size) &&
                      ::ReadFile(handle, start.data(), static_cast<DWORD>(start.size()), &got,
                                 nullptr);
    ::CloseHandle(handle);
    ASSERT_TRUE(read);
    EXPECT_EQ(size.QuadPart, 3LL << 30) << "the file keeps its size";
    // A short read would leave nulls at the end of the buffer and fail this comparison.
    EXPECT_EQ(start, head);
}

TEST_F(Win32Profile, ReadOnlyFileIsRefusedAndKept) {
    const std::string content = "[Params]\r\nDir=C:\\\r\n";
    writeFile(file(), content);
    // Set after the content is written, since the attribute would refuse that write too.
    addAttributes(file(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(sys::writeProfileString(file(), "Params", "Dir", "D:\\"));
    // The Cyrillic value can call for turning the file into UTF-16, and that way of writing has to
    // be refused as well.
    EXPECT_FALSE(sys::writeProfileString(file(), "Params", "Dir", "D:\\Реплеи"));
    EXPECT_EQ(readFile(file()), content);
}

TEST_F(Win32Profile, LineBreakInAValueIsRefused) {
    // Written as it is, the value would end its own line and open a section named Other.
    EXPECT_FALSE(sys::writeProfileString(file(), "Params", "Dir", "C:\\\r\n[Other]"));
}

// The bare name is the system's business: Windows keeps it in the Windows folder.
class Win32SettingsFile : public ::testing::Test {
protected:
    // DeleteFileW fails on a read-only file, so the attribute is cleared first. Being in the
    // destructor, this also runs after a failed assertion, and the next test starts without the
    // file.
    ~Win32SettingsFile() override {
        ::SetFileAttributesW(path().c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path().c_str());
    }

    static std::wstring path() {
        wchar_t folder[MAX_PATH + 1] = {};
        ::GetWindowsDirectoryW(folder, MAX_PATH + 1);
        return std::wstring(folder) + L"\\quillfen.ini";
    }
};

TEST_F(Win32SettingsFile, BareNameLivesInTheWindowsFolder) {
    TIniFile ini("quillfen.ini");
    ini.WriteString("Params", "Edit1Text", "C:\\Реплеи\\");
    EXPECT_NE(::GetFileAttributesW(path().c_str()), INVALID_FILE_ATTRIBUTES);
    // A second object does the reading, so the value cannot come from anything the first one
    // holds.
    EXPECT_EQ(TIniFile("quillfen.ini").ReadString("Params", "Edit1Text", ""), "C:\\Реплеи\\");
}

TEST_F(Win32SettingsFile, ReadOnlyFileRaisesTheWriteError) {
    TIniFile ini("quillfen.ini");
    // This write creates the file, which has to exist before it can be made read-only.
    ini.WriteString("Params", "Dir", "C:\\");
    ASSERT_TRUE(::SetFileAttributesW(path().c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        ini.WriteString("Params", "Dir", "D:\\");
        FAIL() << "no error";
    } catch (const EIniFileException& error) {
        // The message gives the name as it was passed in, without the Windows folder.
        EXPECT_EQ(error.Message(), "Unable to write to quillfen.ini");
    }
    // The refused write leaves the earlier value in place.
    EXPECT_EQ(ini.ReadString("Params", "Dir", ""), "C:\\");
}

}  // namespace
