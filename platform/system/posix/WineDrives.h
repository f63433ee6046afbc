#pragma once

#include <string>
#include <vector>

#include "platform/system/Drives.h"

namespace sys {

// The drives of a Wine prefix, in letter order: its "dosdevices" links to existing folders,
// with their kinds from system.reg and their labels. Without a prefix, z: on "/".
std::vector<Drive> drivesOfPrefix(const std::string& prefix);

}  // namespace sys
