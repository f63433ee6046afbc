/*
 * Tests TRegIniFile against the real registry under HKEY_CURRENT_USER. Values are stored through
 * the raw Win32 calls and read back through the class, so the two sides do not share code. A
 * parameterized test goes through the value types; the others cover creating the key and resolving
 * section names. All of them work below one parent key, which the fixture deletes before and after
 * each test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "platform/system/Error.h"
#include "platform/system/Registry.h"

namespace {

// A key of its own under HKEY_CURRENT_USER, in the prefix's real registry; removed with what
// the test put in it.
constexpr wchar_t testKey[] = L"Software\\Quillfen Tests\\Warcraft III";
// The same key as testKey, for TRegIniFile; the two must change together, or the tests store in
// one key and read from another.
constexpr char testKeyPath[] = "Software\\Quillfen Tests\\Warcraft III";

class Win32Registry : public ::testing::Test {
protected:
    // Deleting beforehand clears what an interrupted run left behind. The result is ignored, as
    // the key is normally absent at this point.
    Win32Registry() { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quillfen Tests"); }
    ~Win32Registry() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quillfen Tests"); }

    // `size` counts bytes, not characters. Missing parent keys are created along the way. A failed
    // ASSERT_EQ leaves only this helper, and the calling test goes on.
    static void setValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data,
                         DWORD size) {
        HKEY opened = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                    &opened, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExW(opened, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        ::RegCloseKey(opened);
    }

    // Opens without creating, so asking does not change the answer.
    static bool keyExists(const wchar_t* key) {
        HKEY opened = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(opened);
        return true;
    }
};

// The stored value "InstallPath", as RegSetValueExW stores it; no type means none is stored.
struct Stored {
    const char* name;
    DWORD type;
    std::wstring data;                // for the other types, its bytes are the data
    std::optional<std::string> read;  // what reading gives; none for the type error
};

class Win32InstallPath : public Win32Registry, public ::testing::WithParamInterface<Stored> {};

// The appended NUL counts in size(), so it is stored with the text: an empty text gives one
// wchar_t, two bytes.
std::wstring withNul(const wchar_t* text) { return std::wstring(text) + L'\0'; }

TEST_P(Win32InstallPath, ReadsAsTheTypeRuleSays) {
    const Stored& stored = GetParam();
    if (stored.type != REG_NONE) {
        // The size goes from characters to bytes: L"ab" is stored as four.
        setValue(testKey, L"InstallPath", stored.type, stored.data.data(),
                 static_cast<DWORD>(stored.data.size() * sizeof(wchar_t)));
    }
    // With REG_NONE nothing has been stored and even the key is absent; the constructor creates
    // it.
    const TRegIniFile registry(testKeyPath);
    if (stored.read) {
        EXPECT_EQ(registry.ReadString("", "InstallPath", "default"), *stored.read);
        return;
    }
    try {
        registry.ReadString("", "InstallPath", "default");
        FAIL() << "no error";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Invalid data type for 'InstallPath'");
    }
}

// An empty string is still a value and wins over the default, and so does binary data of no
// length, while binary data with content is a type error. Explicit lengths keep the NULs inside a
// literal: the DWORD is two wchar_t, bytes 01 00 00 00, and the multi-string is eight characters
// and two NULs.
INSTANTIATE_TEST_SUITE_P(
    TypeRule, Win32InstallPath,
    ::testing::Values(
        Stored{"String", REG_SZ, withNul(L"C:\\Games\\Warcraft III"), "C:\\Games\\Warcraft III"},
        Stored{"StringInCyrillic", REG_SZ, withNul(L"C:\\Игры\\Warcraft III"),
               "C:\\Игры\\Warcraft III"},
        Stored{"StringWithoutFinalNul", REG_SZ, L"C:\\Games", "C:\\Games"},
        Stored{"StringEndsAtItsFirstNul", REG_SZ, withNul(L"C:\\Games\0junk"), "C:\\Games"},
        Stored{"EmptyString", REG_SZ, withNul(L""), ""},
        Stored{"ExpandStringAsStored", REG_EXPAND_SZ, withNul(L"%ProgramFiles%\\Warcraft III"),
               "%ProgramFiles%\\Warcraft III"},
        Stored{"DWord", REG_DWORD, std::wstring(L"\x0001\x0000", 2), std::nullopt},
        Stored{"Binary", REG_BINARY, L"ab", std::nullopt},
        Stored{"EmptyBinary", REG_BINARY, L"", ""},
        Stored{"MultiString", REG_MULTI_SZ, std::wstring(L"C:\\Games\0\0", 10), std::nullopt},
        Stored{"Missing", REG_NONE, L"", "default"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Win32Registry, AbsentKeyIsCreated) {
    ASSERT_FALSE(keyExists(testKey));
    const TRegIniFile registry(testKeyPath);
    EXPECT_TRUE(keyExists(testKey));
    EXPECT_EQ(registry.ReadString("", "InstallPath", "default"), "default");
}

TEST_F(Win32Registry, SectionsAreSubkeysOfTheKeyOrOfTheRoot) {
    const std::wstring inSubkey = withNul(L"below");
    const std::wstring fromRoot = withNul(L"root");
    setValue(L"Software\\Quillfen Tests\\Warcraft III\\Sub", L"Name", REG_SZ, inSubkey.data(),
             static_cast<DWORD>(inSubkey.size() * sizeof(wchar_t)));
    setValue(L"Software\\Quillfen Tests\\Other", L"Name", REG_SZ, fromRoot.data(),
             static_cast<DWORD>(fromRoot.size() * sizeof(wchar_t)));
    const TRegIniFile registry(testKeyPath);
    // Without a leading "\" the section is below the opened key; "name" finds "Name", as value
    // names ignore case.
    EXPECT_EQ(registry.ReadString("Sub", "name", ""), "below");
    // The leading "\" starts again from HKEY_CURRENT_USER, so this reaches a sibling of the opened
    // key.
    EXPECT_EQ(registry.ReadString("\\Software\\Quillfen Tests\\Other", "Name", ""), "root");
    EXPECT_EQ(registry.ReadString("Missing", "Name", "default"), "default");
}

}  // namespace
