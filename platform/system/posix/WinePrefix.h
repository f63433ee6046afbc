#pragma once

#include <string>

#include "platform/system/Host.h"

namespace sys {

// The Wine prefix this process treats as its Windows system: $WINEPREFIX when set, else
// ~/.wine. Empty when that folder holds no "dosdevices" folder.
std::string findWinePrefix(const HostEnvironment& environment);

}  // namespace sys
