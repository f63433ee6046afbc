#include "platform/system/posix/MountInfo.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/system/posix/HostFolders.h"

namespace sys {

namespace {

// What a line of mountinfo says that matters here.
struct Mount {
    std::string mountPoint;
    std::string type;
    std::string source;
};

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A field with its octal escapes decoded: the kernel writes a space as "\040", a tab as "\011",
// a line break as "\012" and a backslash as "\134".
std::string unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4, isOctalDigit)) {
            text += static_cast<char>((field[i + 1] - '0') << 6 | (field[i + 2] - '0') << 3 |
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// "36 35 98:0 /root /mount/point rw,noatime master:1 - ext3 /dev/root rw": ids, device, root
// in the file system, mount point, options, any number of optional fields up to "-", then the
// file system's type, its source and its options.
std::optional<Mount> mountOf(std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    constexpr std::size_t firstOptional = 6;
    if (fields.size() < firstOptional) return std::nullopt;
    const auto dash = std::find(fields.begin() + firstOptional, fields.end(), "-");
    if (fields.end() - dash < 3) return std::nullopt;
    return Mount{unescaped(fields[4]), unescaped(dash[1]), unescaped(dash[2])};
}

// The mount that holds `hostFolder`: the one with the deepest mount point, and of two on the
// same point the later, which hides the other.
std::optional<Mount> mountHolding(std::string_view mountInfo, const std::string& hostFolder) {
    std::optional<Mount> holding;
    std::istringstream lines{std::string(mountInfo)};
    for (std::string line; std::getline(lines, line);) {
        std::optional<Mount> mount = mountOf(line);
        if (mount && folderHolds(mount->mountPoint, hostFolder) &&
            (!holding || mount->mountPoint.size() >= holding->mountPoint.size())) {
            holding = std::move(mount);
        }
    }
    return holding;
}

// The share's own path with "/" separators: "//server/share" for SMB, and for NFS's
// "server:/export" "//server/export".
std::optional<std::string> sharePath(const Mount& mount) {
    if (mount.type == "cifs" || mount.type == "smb3") return mount.source;
    if (mount.type != "nfs" && mount.type != "nfs4") return std::nullopt;
    const std::size_t colon = mount.source.find(":/");
    if (colon == std::string::npos) return std::nullopt;
    return "//" + mount.source.substr(0, colon) + mount.source.substr(colon + 1);
}

}  // namespace

std::string networkPathOf(std::string_view mountInfo, const std::string& hostFolder) {
    const std::optional<Mount> mount = mountHolding(mountInfo, hostFolder);
    if (!mount) return {};
    std::optional<std::string> path = sharePath(*mount);
    if (!path) return {};
    *path += mount->mountPoint == "/" ? hostFolder : hostFolder.substr(mount->mountPoint.size());
    std::replace(path->begin(), path->end(), '/', '\\');
    while (path->ends_with('\\')) path->pop_back();
    return *path;
}

std::string mountInfoOfThisProcess() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace sys
