#include "platform/controls/FontFamilies.h"

#include <climits>

// DejaVu Sans is Verdana's cousin; at 11 pixels it keeps the 13-pixel line of MS Sans Serif,
// which Nimbus Sans (a Helvetica) does not. Tahoma is what Windows and Wine put in place of MS
// Sans Serif.
std::vector<std::string> fontFamiliesFor(const std::string& family) {
    std::vector<std::string> families{family};
    if (family == "Verdana") {
        families.insert(families.end(),
                        {"DejaVu Sans", "DejaVu Sans Condensed", "Tahoma", "Liberation Sans",
                         "Arial", "Nimbus Sans", "Nimbus Sans Narrow"});
    } else {
        families.insert(families.end(), {"Microsoft Sans Serif", "Tahoma", "Liberation Sans",
                                         "Arial", "DejaVu Sans", "DejaVu Sans Condensed",
                                         "Nimbus Sans", "Nimbus Sans Narrow"});
    }
    return families;
}

std::string fittingFamily(const std::vector<std::string>& families, const OverflowIn& overflowIn) {
    std::string best = families.empty() ? std::string() : families.front();
    int bestOverflow = INT_MAX;
    for (const std::string& family : families) {
        const int overflow = overflowIn(family, bestOverflow);
        if (overflow == 0) return family;
        if (overflow < bestOverflow) {
            best = family;
            bestOverflow = overflow;
        }
    }
    return best;
}
