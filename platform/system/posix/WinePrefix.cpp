#include "platform/system/posix/WinePrefix.h"

#include <sys/stat.h>

namespace sys {

namespace {

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string findWinePrefix(const HostEnvironment& environment) {
    const std::string prefix =
        environment.winePrefix ? *environment.winePrefix : environment.home + "/.wine";
    return isFolder(prefix + "/dosdevices") ? prefix : std::string();
}

}  // namespace sys
