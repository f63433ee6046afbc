// libFuzzer target for the reader of Valve's key-value text (Steam's libraryfolders.vdf): no
// input may crash it, hang it or read past its end, the nesting it keeps is bounded, and every
// library folder it gives is an absolute path.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/system/posix/ValveKeyValues.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

int depthOf(const std::vector<sys::KeyValue>& keys) {
    int deepest = 0;
    for (const sys::KeyValue& key : keys) {
        check(key.isBlock || key.children.empty());
        if (key.isBlock) deepest = std::max(deepest, 1 + depthOf(key.children));
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(depthOf(sys::parseKeyValues(input)) <= 33);
    for (const auto& folder : sys::steamLibraryFolders(input)) check(folder.starts_with('/'));
    return 0;
}
