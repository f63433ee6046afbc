#include "platform/system/Host.h"

#include <future>
#include <system_error>
#include <utility>

#include "platform/system/DriveLetters.h"
#include "platform/system/FolderListing.h"
#include "platform/system/HostState.h"
#include "platform/system/Paths.h"

namespace sys {

namespace {

struct ProcessState {
    bool installed = false;
    Host host;
    detail::CurrentFolders folders;
    // The host that HostWarmUp discovers, until the first service takes it.
    std::future<Host> discovery;
    std::string discoveredWorkingFolder;
};

ProcessState& processState() {
    static ProcessState state;
    return state;
}

// A service used before start-up installed a host works on the one this process was given.
ProcessState& installedState() {
    ProcessState& state = processState();
    if (state.installed) return state;
    if (state.discovery.valid()) {
        useHost(state.discovery.get(), state.discoveredWorkingFolder);
    } else {
        const HostEnvironment environment = HostEnvironment::ofThisProcess();
        useHost(discoverHost(environment), environment.workingFolder);
    }
    return state;
}

}  // namespace

void useHost(Host host, const std::string& workingFolder) {
    ProcessState& state = processState();
    state.host = std::move(host);
    state.folders = {};
    state.installed = true;
    const std::optional<std::string> working = toWindowsPath(workingFolder);
    if (working && folderExists(*working)) {
        state.folders.enter(*working);
    } else if (!state.host.drives.empty()) {
        state.folders.enter(driveRoot(state.host.drives.front().letter));
    }
}

const Host& currentHost() { return installedState().host; }

// The environment is read here: another thread must not read it while Qt may change it.
HostWarmUp::HostWarmUp() {
    ProcessState& state = processState();
    if (state.installed) return;
    HostEnvironment environment = HostEnvironment::ofThisProcess();
    state.discoveredWorkingFolder = environment.workingFolder;
    try {
        state.discovery = std::async(std::launch::async, [environment = std::move(environment)] {
            return discoverHost(environment);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first service discovers it.
    }
}

HostWarmUp::~HostWarmUp() {
    if (processState().discovery.valid()) processState().discovery.wait();
}

detail::CurrentFolders& detail::currentFolders() { return installedState().folders; }

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/Host.inc"
#else
#include "platform/system/posix/Host.inc"
#endif
