// quillfen.exe as Windows reads it: the version information Explorer shows in its properties,
// the oldest Windows its header names, and its manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/win32/WideText.h"

namespace {

const std::wstring program = sys::toWide(QUILLFEN_EXE);
const std::string version = QUILLFEN_VERSION;

// Reads the version resource once for the whole suite. What the queries return points into that
// shared block, so it must not change while a test uses it.
class ExecutableVersion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DWORD ignored = 0;
        // The size is 0 when the file or its version resource can't be read. That leaves the block
        // empty, as does the clear below, so SetUp has a single state to test for.
        block_.resize(::GetFileVersionInfoSizeW(program.c_str(), &ignored));
        if (block_.empty() ||
            !::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(block_.size()),
                                   block_.data())) {
            block_.clear();
        }
    }

    // A fatal failure here keeps the test's body from running, so no query is made on an empty
    // block.
    void SetUp() override { ASSERT_FALSE(block_.empty()) << "no version information"; }

    // A value of the US English, Unicode string table; empty when missing.
    static std::string text(const std::wstring& name) {
        // The table's name joins the language 0409 and the code page 04B0, which is 1200 in
        // decimal.
        const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
        void* value = nullptr;
        UINT length = 0;
        if (!::VerQueryValueW(block_.data(), path.c_str(), &value, &length) || length == 0)
            return {};
        return sys::toUtf8(static_cast<const wchar_t*>(value));
    }

    // The root block "\" holds the binary counterpart of the strings; the reference is into the
    // shared block, not a copy.
    static const VS_FIXEDFILEINFO& fixed() {
        void* value = nullptr;
        UINT length = 0;
        ::VerQueryValueW(block_.data(), L"\\", &value, &length);
        return *static_cast<const VS_FIXEDFILEINFO*>(value);
    }

private:
    static inline std::vector<char> block_;
};

TEST_F(ExecutableVersion, NamesTheProductItsVersionAndItsMakers) {
    // As Explorer's Details tab lists them.
    for (const wchar_t* name : {L"ProductName", L"FileDescription", L"FileVersion",
                                L"ProductVersion", L"LegalCopyright", L"OriginalFilename"})
        std::cout << sys::toUtf8(name) << ": " << text(name) << "\n";
    EXPECT_EQ(text(L"ProductName"), "Quillfen");
    EXPECT_NE(text(L"FileDescription").find("Quillfen"), std::string::npos);
    EXPECT_EQ(text(L"FileVersion"), version);
    EXPECT_EQ(text(L"ProductVersion"), version);
    EXPECT_NE(text(L"LegalCopyright").find("Copyright (c) 2027 The Quillfen developers"),
              std::string::npos);
    EXPECT_EQ(text(L"OriginalFilename"), "quillfen.exe");
}

TEST_F(ExecutableVersion, ItsNumbersAreTheVersionsToo) {
    const VS_FIXEDFILEINFO& info = fixed();
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    // Each half packs two 16-bit parts, the higher one first: version 1.4.2 is 0x00010004 in MS
    // and 0x00020000 in LS. The unused fourth part must be 0, as checked below.
    const std::string numbers = std::to_string(HIWORD(info.dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(info.dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(info.dwFileVersionLS));
    EXPECT_EQ(numbers, version);
    EXPECT_EQ(LOWORD(info.dwFileVersionLS), 0);
    EXPECT_EQ(info.dwProductVersionMS, info.dwFileVersionMS);
    EXPECT_EQ(info.dwProductVersionLS, info.dwFileVersionLS);
    EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
}

// The program calls functions of Windows 7 (GetTickCount64 came with Vista): an older
// Windows must refuse it as made for a later one.
TEST(ExecutableHeader, NamesWindows7AsTheOldestWindows) {
    // Binary mode keeps the bytes, and so the offsets, as they are on disk. A file that can't be
    // opened gives no bytes and fails the size check.
    std::ifstream file(program.c_str(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    // The NT headers start at an offset the DOS header gives, so the size is checked again before
    // they are copied.
    ASSERT_GT(bytes.size(), dos.e_lfanew + sizeof(IMAGE_NT_HEADERS32));
    // The 32-bit layout serves for a 64-bit program too: the fields read here lie at the same
    // offsets in both, as the wider ImageBase takes the place of BaseOfData.
    IMAGE_NT_HEADERS32 nt;
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(nt.OptionalHeader.MajorSubsystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorSubsystemVersion, 1);
    EXPECT_EQ(nt.OptionalHeader.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorOperatingSystemVersion, 1);
}

TEST(ExecutableManifest, TakesLongPathsAndCarriesTheVersion) {
    // Mapped as data, so none of the program's code runs and its resources can still be found.
    const HMODULE module = ::LoadLibraryExW(
        program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    // An executable's own manifest has the resource ID 1.
    const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(resource, nullptr);
    // Copied before the module is freed, since the locked pointer leads into its mapping. The
    // length is given because a resource need not end in a null.
    const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(module, resource))),
                               ::SizeofResource(module, resource));
    ::FreeLibrary(module);
    // Leaves out the opening tag, which may carry a namespace.
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    // A manifest's version has four parts, so 1.4.2 stands there as 1.4.2.0.
    EXPECT_NE(manifest.find("name=\"Quillfen\" version=\"" + version + ".0\""), std::string::npos)
        << manifest;
}

}  // namespace
