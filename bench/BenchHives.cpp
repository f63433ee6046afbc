/*
 * Builds Wine prefixes for the benchmarks, with a user.reg of a chosen size. makePrefix lays out
 * the folders and drive links, then writeUserHive fills the registry with numbered keys, placing
 * the game's key between two runs of them.
 */
#include "bench/BenchHives.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/FakeHost.h"

namespace bench {

namespace {

// One key with strings with escapes, numbers, and binary and multi-string data that goes on
// over several lines.
std::string keyLines(int index) {
    char text[1024];
    // Backslashes are doubled once for C++ and once for the hive's own escapes. Sixteen keys in a
    // row share a vendor: index 35 gives Vendor 2, Settings 35. snprintf cuts off what does not
    // fit in text.
    std::snprintf(text, sizeof text,
                  "[Software\\\\Vendor %d\\\\Application\\\\Settings %d] 1700000000\n"
                  "#time=1da0c1e2f3a4b5c\n"
                  "@=\"Default value %d\"\n"
                  "\"InstallPath\"=\"C:\\\\Program Files\\\\Vendor %d\\\\App\"\n"
                  "\"Title\"=\"\\x418\\x43c\\x44f \\\"quoted\\\"\"\n"
                  "\"Version\"=dword:%08x\n"
                  "\"Path\"=str(2):\"%%ProgramFiles%%\\\\Vendor %d\"\n"
                  "\"Window\"=hex:2c,00,00,00,00,00,00,00,01,00,00,00,ff,ff,ff,ff,ff,ff,ff,\\\n"
                  "  ff,ff,ff,ff,ff,16,00,00,00,16,00,00,00,f6,02,00,00,2e,02,00,00\n"
                  "\"Recent\"=hex(7):43,00,3a,00,5c,00,61,00,2e,00,77,00,33,00,67,00,00,00,43,\\\n"
                  "  00,3a,00,5c,00,62,00,2e,00,77,00,33,00,67,00,00,00,00,00\n"
                  "\n",
                  index / 16, index, index, index, index, index);
    return text;
}

constexpr std::size_t tailSize = 64 << 10;

}  // namespace

void writeUserHive(const std::filesystem::path& file, std::size_t size, bool withGameKey) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << testing_support::wineUserHive("");
    std::size_t written = 0;
    int index = 0;
    // Appends whole keys until `written` reaches `until`, so it may overshoot by part of a key.
    // `written` and `index` carry over between calls: the second call adds only what is left,
    // under new key numbers. The header and the game's key are not counted.
    const auto fill = [&](std::size_t until) {
        std::string chunk;
        while (written < until) {
            chunk += keyLines(index++);
            if (chunk.size() >= (1 << 20) || written + chunk.size() >= until) {
                out << chunk;
                written += chunk.size();
                chunk.clear();
            }
        }
    };
    // A size of 64 KiB or less would wrap around in the subtraction; it gives 0 instead, and the
    // game's key then comes before all the filler.
    fill(size > tailSize ? size - tailSize : 0);
    if (withGameKey)
        out << "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n"
               "\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n\n";
    fill(size);
    if (!out) throw std::runtime_error("could not write " + file.string());
}

void makePrefix(const std::filesystem::path& prefix, std::size_t hiveSize, bool withGameKey) {
    std::filesystem::create_directories(prefix / "dosdevices");
    std::filesystem::create_directories(prefix / "drive_c" / "windows");
    // The relative target is resolved from dosdevices, so it leads to this prefix's own drive_c.
    // An existing link makes the call throw, so the prefix must be new.
    std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    std::filesystem::create_directory_symlink("/", prefix / "dosdevices" / "z:");
    writeUserHive(prefix / "user.reg", hiveSize, withGameKey);
}

}  // namespace bench
