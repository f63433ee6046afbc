#pragma once

#include <functional>
#include <string>
#include <vector>

// The families a toolkit tries for a control's font, in order: the named family, then the
// stand-ins that look most like it. Each toolkit takes the first one installed, and a label
// the first in which its text fits its design size, so that a missing Verdana never clips a
// label.
std::vector<std::string> fontFamiliesFor(const std::string& family);

// How far a label's text overflows its box in `family`, in pixels; 0 when it fits. A toolkit
// may stop measuring once the overflow reaches `enough`, which no better family exceeds.
using OverflowIn = std::function<int(const std::string& family, int enough)>;
// Of the installed `families`, in order, the first in which the text fits, else the one that
// overflows least. Empty when there is none.
std::string fittingFamily(const std::vector<std::string>& families, const OverflowIn& overflowIn);
