#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The drives the Wine fixture gives the test prefix: C: labelled "Quillfen C", a CD-ROM drive
// D: labelled "Replays CD", a floppy drive A:, E: whose folder is missing, and Z:, the host's
// root folder, without a label.
TEST(Win32Drives, ListedByKindAsTheDriveSelectorNamesThem) {
    if (!underWine()) GTEST_SKIP() << "the drives are those of the Wine test prefix";
    std::vector<std::string> texts;
    for (const sys::Drive& drive : systemDrives()) texts.push_back(sys::driveDisplayText(drive));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"a:", "c: [quillfen c]", "d: [replays cd]", "z: []"}));
    const std::vector<sys::Drive> drives = systemDrives();
    EXPECT_EQ(driveOf(drives, 'a')->kind, sys::DriveKind::Removable);
    EXPECT_EQ(driveOf(drives, 'c')->kind, sys::DriveKind::Fixed);
    EXPECT_EQ(driveOf(drives, 'd')->kind, sys::DriveKind::CdRom);
}

}  // namespace
