#include "bench/BenchHost.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/system/Host.h"
#include "platform/system/Paths.h"

namespace fs = std::filesystem;

namespace bench {

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "quillfen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void useBareHost() {
    static const ScratchFolder home;  // holds no .wine, so there is no prefix
    sys::HostEnvironment environment;
    environment.home = home.path().string();
    environment.xdgConfigHome = home.path().string();
    environment.workingFolder = home.path().string();
    sys::useHost(sys::discoverHost(environment), environment.workingFolder);
}

std::string windowsPathOf(const fs::path& hostPath) {
    const auto windowsPath = sys::toWindowsPath(hostPath.string());
    if (!windowsPath) throw std::runtime_error("no drive holds " + hostPath.string());
    return *windowsPath;
}

}  // namespace bench
