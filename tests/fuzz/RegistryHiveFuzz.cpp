// libFuzzer target for the user.reg reader: no input may crash it, hang it or read past its
// end, and the quick test for a key must agree with the full reading. Each input is read as it
// stands and once more behind a valid header, so that the fuzzer reaches the key and value
// lines without first having to find the header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/RegistryHive.h"

namespace {

constexpr std::string_view keys[] = {"Software\\Blizzard Entertainment\\Warcraft III", "Software",
                                     "a", "a\\b"};

void readBack(std::string_view text) {
    const sys::RegistryHive hive = sys::RegistryHive::parse(text);
    for (const std::string_view key : keys) {
        if (sys::RegistryHive::holdsKey(text, key) != hive.hasKey(key)) __builtin_trap();
    }
    hive.value(keys[0], "InstallPath");
    hive.value("", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    readBack(input);
    readBack("WINE REGISTRY Version 2\n" + std::string(input));
    return 0;
}
