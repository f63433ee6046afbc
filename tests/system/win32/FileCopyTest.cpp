/*
 * Exercises sys::copyFileNoOverwrite on real files in a temporary folder. The base fixture lays
 * out a source replay and a destination folder with one file already in it. One test follows a
 * copy that succeeds and compares content and last write time; a parameterized test runs a table
 * of refusals through the same layout and checks the error code first, then that both existing
 * files still hold their bytes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <system_error>

#include "platform/system/FileCopy.h"
#include "platform/system/win32/WideText.h"
#include "tests/system/win32/ScratchFolder.h"

namespace {

using testing_support::makeFolder;
using testing_support::readFile;
using testing_support::writeFile;

// A path that cannot be queried gives the zeroed time, so the test reads the target's content
// first: readFile throws if the file is absent.
FILETIME lastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ::GetFileAttributesExW(sys::toWide(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool operator==(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// A replay "Бой.w3g" with a time of its own, a destination folder holding "Taken.w3g", and
// the copies the program makes from there.
class Win32Copy : public ::testing::Test {
protected:
    Win32Copy() {
        makeFolder(scratch / "Replays");
        writeFile(source(), "replay content");
        // The low half comes first in FILETIME. The time lies far in the past, so a copy stamped
        // with the current time would not compare equal.
        const FILETIME old{0xD53E8000, 0x019DB1DE};  // 2000-01-01
        const HANDLE file = ::CreateFileW(sys::toWide(source()).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        ::SetFileTime(file, nullptr, nullptr, &old);
        ::CloseHandle(file);
        makeFolder(scratch / "Game");
        writeFile(scratch / "Game\\Taken.w3g", "kept");
    }

    std::string source() const { return scratch / "Replays\\Бой.w3g"; }

    testing_support::ScratchFolder scratch;
};

TEST_F(Win32Copy, NewTargetGetsTheContentAndTime) {
    // The destination as the activation load leaves it, then "/" and the name.
    const std::string target = scratch / "Game\\/Бой.w3g";
    EXPECT_EQ(sys::copyFileNoOverwrite(source(), target), std::error_code());
    EXPECT_EQ(readFile(scratch / "Game\\Бой.w3g"), "replay content");
    // EXPECT_TRUE with == rather than EXPECT_EQ: the operator sits in the unnamed namespace, where
    // the lookup inside the gtest templates would not find it.
    EXPECT_TRUE(lastWriteTime(scratch / "Game\\Бой.w3g") == lastWriteTime(source()));
}

struct Refusal {
    const char* name;
    const char* source;  // below the scratch folder
    const char* target;
    std::errc error;
};

class Win32CopyRefused : public Win32Copy, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Win32CopyRefused, FailsAndLeavesEveryFileAsItWas) {
    const Refusal& refusal = GetParam();
    // Two error_code values are equal only if their categories match too, so the function has to
    // answer in the generic category; a raw Win32 code in the system category would fail here.
    EXPECT_EQ(sys::copyFileNoOverwrite(scratch / refusal.source, scratch / refusal.target),
              std::make_error_code(refusal.error));
    EXPECT_EQ(readFile(scratch / "Game\\Taken.w3g"), "kept");
    EXPECT_EQ(readFile(source()), "replay content");
}

// Win32 names match in any case, so "TAKEN.w3g" collides with "Taken.w3g" and "БОЙ.w3g" with the
// source itself. A final "\" changes the outcome for a folder: "Game" is file_exists, "Game\" is
// is_a_directory.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Win32CopyRefused,
    ::testing::Values(
        Refusal{"TargetExists", "Replays\\Бой.w3g", "Game\\Taken.w3g", std::errc::file_exists},
        Refusal{"TargetExistsInOtherCase", "Replays\\Бой.w3g", "Game\\TAKEN.w3g",
                std::errc::file_exists},
        Refusal{"TargetIsAFolder", "Replays\\Бой.w3g", "Game", std::errc::file_exists},
        Refusal{"FolderMissing", "Replays\\Бой.w3g", "Missing\\Бой.w3g",
                std::errc::no_such_file_or_directory},
        Refusal{"SourceMissing", "Replays\\missing.w3g", "Game\\missing.w3g",
                std::errc::no_such_file_or_directory},
        Refusal{"SourceIsAFolder", "Replays", "Game\\Replays", std::errc::is_a_directory},
        Refusal{"SourceIsTheTarget", "Replays\\Бой.w3g", "Replays\\БОЙ.w3g",
                std::errc::file_exists},
        Refusal{"TargetNamesAFolder", "Replays\\Бой.w3g", "Game\\", std::errc::is_a_directory}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
