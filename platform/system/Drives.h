#pragma once

#include <string>
#include <vector>

namespace sys {

enum class DriveKind { Removable, Fixed, Remote, CdRom, RamDisk };

struct Drive {
    char letter = 'c';  // lower case
    DriveKind kind = DriveKind::Fixed;
    std::string hostRoot;     // the host folder that holds the drive's root
    std::string volumeLabel;  // empty when the drive has none
    std::string networkPath;  // a network drive's connection, empty when it can't be had
};

// The drives of the running system, in letter order.
const std::vector<Drive>& drives();

// The drives that host discovery finds, in letter order. On Linux, those of the Wine prefix
// `winePrefix`: its "dosdevices" links to existing folders, with their kinds from its
// system.reg and their labels; without a prefix, z: on "/". On Windows, the system's own,
// whatever `winePrefix` says.
std::vector<Drive> discoverDrives(const std::string& winePrefix);

// The drive of that letter (either case), or null when it is not present.
const Drive* findDrive(char letter);

// How the drive selector names a drive: "a:", "c: [label]", "c: []", "z: \\server\share",
// all in lower case.
std::string driveDisplayText(const Drive& drive);

}  // namespace sys
