#include "platform/controls/FontFamilies.h"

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
