/*
 * Keeps the one installed toolkit as a pointer it does not own; installedToolkit() may return
 * null, where toolkit() throws.
 */
#include "platform/controls/Toolkit.h"

#include <stdexcept>

namespace {

Toolkit* current = nullptr;

}  // namespace

void installToolkit(Toolkit* toolkit) { current = toolkit; }

Toolkit* installedToolkit() { return current; }

Toolkit& toolkit() {
    if (current == nullptr) throw std::logic_error("no toolkit is installed to show the forms");
    return *current;
}
