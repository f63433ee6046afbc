#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "platform/system/DriveLetters.h"
#include "platform/system/Drives.h"
#include "platform/system/Host.h"

namespace {

std::vector<sys::Drive> systemDrives() { return sys::discoverHost({}).drives; }

const sys::Drive* driveOf(const std::vector<sys::Drive>& drives, char letter) {
    const auto found = std::ranges::find(drives, letter, &sys::Drive::letter);
    return found == drives.end() ? nullptr : &*found;
}

bool underWine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(Win32Drives, AreTheSystemsInLetterOrderWithTheirOwnRoots) {
    const std::vector<sys::Drive> drives = systemDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_TRUE(std::ranges::is_sorted(drives, {}, &sys::Drive::letter));
    const DWORD present = ::GetLogicalDrives();
    for (const sys::Drive& drive : drives) {
        EXPECT_NE(present & 1u << (drive.letter - 'a'), 0u) << drive.letter;
        EXPECT_EQ(drive.hostRoot, sys::driveRoot(drive.letter));
    }
}

// The test prefix's drive C: holds the label "Quillfen C" (Wine reads a folder drive's label
// from a ".windows-label" file in its root, once, when its services start: the Wine fixture
// writes it); drive Z:, the host's root folder, has none.
TEST(Win32Drives, FixedDrivesShowTheirLabelsInLowerCase) {
    if (!underWine()) GTEST_SKIP() << "the labels are those of the Wine test prefix";
    const std::vector<sys::Drive> drives = systemDrives();
    const sys::Drive* c = driveOf(drives, 'c');
    const sys::Drive* z = driveOf(drives, 'z');
    ASSERT_NE(c, nullptr);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(c->kind, sys::DriveKind::Fixed);
    EXPECT_EQ(sys::driveDisplayText(*c), "c: [quillfen c]");
    EXPECT_EQ(sys::driveDisplayText(*z), "z: []");
}

}  // namespace
