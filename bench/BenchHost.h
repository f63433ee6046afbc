#pragma once

#include <filesystem>
#include <string>

namespace bench {

// A temporary host folder for a benchmark's files, removed with them when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes the services work on a machine without a Wine prefix, where drive Z: is the host's
// root, so that every host folder has a Windows path.
void useBareHost();

// The Windows path of a host path, after useBareHost().
std::string windowsPathOf(const std::filesystem::path& hostPath);

}  // namespace bench
