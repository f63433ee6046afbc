// libFuzzer target for the readers of the launchers' game configurations, Lutris's YAML and
// Heroic's JSON: no input may crash them, hang them or make them throw, and a prefix they give
// is never empty.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/system/posix/LauncherConfigs.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto lutrisPrefix = sys::lutrisGamePrefix(input);
    check(!lutrisPrefix || !lutrisPrefix->empty());
    for (const auto& prefix : sys::heroicWinePrefixes(input)) check(!prefix.empty());
    return 0;
}
