#pragma once

#include <filesystem>
#include <string>

namespace bench {

// Makes the services work on a machine without a Wine prefix, where drive Z: is the host's
// root, so that every host folder has a Windows path.
void useBareHost();

// The Windows path of a host path, after useBareHost().
std::string windowsPathOf(const std::filesystem::path& hostPath);

}  // namespace bench
