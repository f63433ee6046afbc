#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/system/Drives.h"
#include "platform/system/RegistryHive.h"

namespace sys {

// What the process is given by its environment, gathered in one place so that tests can
// describe a whole machine with a fake home folder. On Windows, where the system is no
// prefix, only the working folder is filled in.
struct HostEnvironment {
    std::string home;                          // $HOME
    std::optional<std::string> winePrefix;     // $WINEPREFIX
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
    std::string workingFolder;                 // the process's working folder

    static HostEnvironment ofThisProcess();
};

// The Windows system the program lives on: on Linux, a Wine prefix; on Windows, the system
// itself, whose drives are their own host roots ("C:\") and whose registry is the real one.
struct Host {
    std::string winePrefix;     // host folder of the prefix; empty when there is none
    std::vector<Drive> drives;  // in letter order
    std::string windowsFolder;  // host folder that holds the settings file (on Windows, the
                                // system's, where its profile service keeps a bare name)
    std::string userHive;       // host path of the per-user registry hive; empty without a prefix
    // The game's key of that hive (RegistryHive::loadKey), when the prefix search read it
    // there: the registry reader takes it rather than read the file again.
    std::optional<RegistryHive> gameKey;
};

// On Windows, the system's drives and its Windows folder, whatever the environment says.
Host discoverHost(const HostEnvironment& environment);

// Makes `host` the system every service of this layer works on, and sets the current folder
// from the host folder `workingFolder` (the first drive's root when it lies on no drive).
// The program need not call it: the first service it uses installs the host that this
// process's environment gives. Tests call it for each fixture.
void useHost(Host host, const std::string& workingFolder);

const Host& currentHost();

// Discovers the host of this process's environment on another thread while the program starts
// (on Linux the prefix search reads the registry of every prefix it finds), so that the first
// service finds it ready, or waits only for the rest of it. Made once, at the start of main,
// before any service is used; it waits for that thread as it goes. With launcher prefixes of
// 10 MB hives, found on the window's thread the search made the start 1.55 times the
// ~/.wine-only one's, against 1.2 at most (quillfen_window_bench --case launcher).
class HostWarmUp {
public:
    HostWarmUp();
    ~HostWarmUp();
    HostWarmUp(const HostWarmUp&) = delete;
    HostWarmUp& operator=(const HostWarmUp&) = delete;
};

}  // namespace sys
