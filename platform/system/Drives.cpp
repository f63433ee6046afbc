/*
 * Looks up drives in the current host's list and builds their display text.
 */
#include "platform/system/Drives.h"

#include <algorithm>

#include "platform/system/CaseFold.h"
#include "platform/system/DriveLetters.h"
#include "platform/system/Host.h"

namespace sys {

const std::vector<Drive>& drives() { return currentHost().drives; }

const Drive* findDrive(char letter) {
    // Listed letters are lower case, so 'C' has to become 'c' to match.
    letter = toLowerAscii(letter);
    const std::vector<Drive>& all = drives();
    const auto found = std::find_if(
        all.begin(), all.end(), [letter](const Drive& drive) { return drive.letter == letter; });
    // Points into the host's own list, so it must not be kept across a useHost() call.
    return found == all.end() ? nullptr : &*found;
}

std::string driveDisplayText(const Drive& drive) {
    std::string text{drive.letter, ':'};
    if (drive.kind == DriveKind::Removable) return text;
    // A network drive without a known connection falls through to its label: "z: []" when that is
    // empty too.
    if (drive.kind == DriveKind::Remote && !drive.networkPath.empty())
        return text + ' ' + foldCase(drive.networkPath);
    return text + " [" + foldCase(drive.volumeLabel) + ']';
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/Drives.inc"
#else
#include "platform/system/posix/Drives.inc"
#endif
