/*
 * Sets up a host whose home is an empty temporary folder, then turns host paths into Windows paths
 * through it.
 */
#include "bench/BenchHost.h"

#include <stdexcept>

#include "platform/system/Host.h"
#include "platform/system/Paths.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;

namespace bench {

void useBareHost() {
    // Static, so the folder outlives this call and later calls use the same one.
    static const testing_support::TempFolder home;  // holds no .wine, so there is no prefix
    sys::HostEnvironment environment;
    environment.home = home.path().string();
    environment.xdgConfigHome = home.path().string();
    environment.workingFolder = home.path().string();
    sys::useHost(sys::discoverHost(environment), environment.workingFolder);
}

std::string windowsPathOf(const fs::path& hostPath) {
    const auto windowsPath = sys::toWindowsPath(hostPath.string());
    // A path without a drive throws, which ends the benchmark early.
    if (!windowsPath) throw std::runtime_error("no drive holds " + hostPath.string());
    return *windowsPath;
}

}  // namespace bench
