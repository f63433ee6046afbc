#pragma once

#include <vector>

#include "platform/system/Drives.h"

namespace sys {

// The drives Windows has, in letter order, of the kinds the drive selector lists.
std::vector<Drive> drivesOfThisSystem();

}  // namespace sys
