// libFuzzer target for the resolution of Windows paths to host paths: whatever the text (NULs,
// "..", shares, devices, separators of both kinds), a resolved host path lies under the root of
// one of the drives, and names no "." or ".." there that could climb out of it. Drives C: and
// D: are folders of a temporary tree, with names to match in other cases.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system/Host.h"
#include "platform/system/Paths.h"

namespace {

namespace fs = std::filesystem;

fs::path tree;
std::string driveRoots[2];

void removeTree() { fs::remove_all(tree); }

bool liesUnder(std::string_view path, std::string_view root) {
    if (!path.starts_with(root)) return false;
    std::string_view below = path.substr(root.size());
    if (below.empty()) return true;
    if (!below.starts_with('/')) return false;
    while (!below.empty()) {
        below.remove_prefix(1);
        const std::string_view part = below.substr(0, below.find('/'));
        if (part.empty() || part == "." || part == "..") return false;
        below.remove_prefix(part.size());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/quillfen-path-fuzz-XXXXXX";
    tree = ::mkdtemp(pattern);
    std::atexit(removeTree);
    fs::create_directories(tree / "c" / "Games" / "Warcraft III" / "Replay");
    fs::create_directories(tree / "c" / "games" / "Other");
    fs::create_directories(tree / "d" / "Replays");
    driveRoots[0] = (tree / "c").string();
    driveRoots[1] = (tree / "d").string();
    sys::Host host;
    host.drives = {sys::Drive{'c', sys::DriveKind::Fixed, driveRoots[0], "", ""},
                   sys::Drive{'d', sys::DriveKind::Fixed, driveRoots[1], "", ""}};
    sys::useHost(host, driveRoots[0] + "/Games/Warcraft III");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view windowsPath(reinterpret_cast<const char*>(data), size);
    if (const auto hostPath = sys::toHostPath(windowsPath)) {
        if (hostPath->find('\0') != std::string::npos) __builtin_trap();
        if (!liesUnder(*hostPath, driveRoots[0]) && !liesUnder(*hostPath, driveRoots[1]))
            __builtin_trap();
    }
    sys::fullPath(windowsPath);
    return 0;
}
