#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/Desktop.h"

namespace e2e {

// Drags `files` from a file manager's window (the drag source built for the tests) onto the
// point x, y of `window`, moving the pointer there as a person does, and drops them there.
// `whileOver` runs while the drag is over the window, before the drop. True when the window
// took the files as a copy, false when it refused them; empty when the drag did not end.
std::optional<bool> dragFilesOnto(const Desktop& desktop, const std::string& window, int x, int y,
                                  const std::vector<std::filesystem::path>& files,
                                  const std::function<void()>& whileOver = {});

}  // namespace e2e
