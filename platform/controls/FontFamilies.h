#pragma once

#include <string>
#include <vector>

// The families a toolkit tries for a control's font, in order: the named family, then the
// stand-ins that look most like it. Each toolkit takes the first one installed, and a label
// the first in which its text fits its design size, so that a missing Verdana never clips a
// label.
std::vector<std::string> fontFamiliesFor(const std::string& family);
