// libFuzzer target for the user.reg reader: no input may crash it, hang it or read past its
// end, and reading one key from the file, in chunks and passing over the other keys' values,
// must agree with the full reading of the text. Each input is read as it stands and once more
// behind a valid header, so that the fuzzer reaches the key and value lines without first
// having to find the header.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/system/RegistryHive.h"

namespace {

constexpr std::string_view keys[] = {"Software\\Blizzard Entertainment\\Warcraft III", "Software",
                                     "a", "a\\b"};

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The file each input is written to, for reading it back; gone as the fuzzer ends.
class HiveFile {
public:
    HiveFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("registry_hive_fuzz." + std::to_string(::getpid()) + ".reg"))
                    .string()) {}
    ~HiveFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    HiveFile(const HiveFile&) = delete;
    HiveFile& operator=(const HiveFile&) = delete;

    // Written now, the file is read again whole: the reader remembers no file written a
    // moment ago.
    const std::string& holding(std::string_view text) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        return path_;
    }

private:
    std::string path_;
};

void readBack(std::string_view text) {
    static const HiveFile file;
    const sys::RegistryHive hive = sys::RegistryHive::parse(text);
    const std::string& path = file.holding(text);
    for (const std::string_view key : keys) {
        const sys::RegistryHive keyRead = sys::RegistryHive::loadKey(path, key);
        check(keyRead.hasKey(key) == hive.hasKey(key));
        const auto value = keyRead.value(key, "InstallPath");
        const auto expected = hive.value(key, "InstallPath");
        check(value.has_value() == expected.has_value());
        check(!value || (value->type == expected->type && value->data == expected->data));
    }
    hive.value("", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    readBack(input);
    readBack("WINE REGISTRY Version 2\n" + std::string(input));
    return 0;
}
