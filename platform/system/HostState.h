#pragma once

#include <array>
#include <string>
#include <utility>

// The process-wide state behind this layer, kept in Host.cpp and set up by useHost().

namespace sys::detail {

struct CurrentFolders {
    std::string process;                  // full Windows path; empty only on a host without drives
    std::array<std::string, 26> ofDrive;  // by letter; empty where no folder was made current

    // Makes a full path ("C:\Games") the current folder, of the process and of its drive.
    void enter(std::string folder) {
        ofDrive[static_cast<std::size_t>(folder[0] - 'A')] = folder;
        process = std::move(folder);
    }
};

CurrentFolders& currentFolders();

}  // namespace sys::detail
