// libFuzzer target for the user.reg reader: no input may crash it, hang it or read past its
// end. Each input is read as it stands and once more behind a valid header, so that the
// fuzzer reaches the key and value lines without first having to find the header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/RegistryHive.h"

namespace {

void readBack(const sys::RegistryHive& hive) {
    hive.hasKey("Software\\Blizzard Entertainment\\Warcraft III");
    hive.value("Software\\Blizzard Entertainment\\Warcraft III", "InstallPath");
    hive.value("", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    readBack(sys::RegistryHive::parse(input));
    readBack(sys::RegistryHive::parse("WINE REGISTRY Version 2\n" + std::string(input)));
    return 0;
}
