#pragma once

#include <array>
#include <string>

#include "platform/system/DriveLetters.h"

// The process-wide state behind this layer, kept in Host.cpp and set up by useHost().

namespace sys::detail {

class CurrentFolders {
public:
    std::string process;  // full Windows path; empty only on a host without drives

    // The folder made current on the drive of that letter (either case), empty where none was;
    // null for what is no drive letter.
    const std::string* ofDrive(char letter) const {
        return isDriveLetter(letter) ? &ofDrive_[indexOf(letter)] : nullptr;
    }

    // Makes a full path ("C:\Games") the current folder, of the process and of its drive. Only
    // full paths are given; anything else changes nothing.
    void enter(const std::string& folder) {
        const char letter = driveLetterOf(folder);
        if (letter == 0) return;
        ofDrive_[indexOf(letter)] = folder;
        process = folder;
    }

private:
    static std::size_t indexOf(char letter) {
        return static_cast<std::size_t>(toLowerAscii(letter) - 'a');
    }

    std::array<std::string, 26> ofDrive_;  // by letter
};

CurrentFolders& currentFolders();

}  // namespace sys::detail
