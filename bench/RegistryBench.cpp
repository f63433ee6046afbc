// Telling whether a user.reg holds the game's key, as the prefix search does for each prefix it
// finds: by its key lines only, against its peer, the full parse of the hive. The hive is a
// generated one of 9 MiB, a size that prefixes with many programs installed reach, with the
// game's key last, so that both read all of it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/system/RegistryHive.h"
#include "tests/support/FakeHost.h"

namespace {

constexpr const char* gameKey = "Software\\Blizzard Entertainment\\Warcraft III";

// One key with the sorts of value Wine writes: strings with escapes, numbers, and binary and
// multi-string data that goes on over several lines.
std::string keyLines(int index) {
    char text[1024];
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

const std::string& hiveFile() {
    static const testing_support::TempFolder folder;
    static const std::string path = [] {
        std::string keys;
        for (int index = 0; keys.size() < (std::size_t{9} << 20); ++index) keys += keyLines(index);
        keys +=
            "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n"
            "\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n";
        const std::string file = (folder.path() / "user.reg").string();
        testing_support::writeFile(file, testing_support::wineUserHive(keys));
        return file;
    }();
    return path;
}

void fileHoldsKey(benchmark::State& state) {
    const std::string& file = hiveFile();
    for (auto _ : state) {
        if (!sys::RegistryHive::fileHoldsKey(file, gameKey)) {
            state.SkipWithError("key not found");
            break;
        }
    }
}

void loadAndHasKeyPeer(benchmark::State& state) {
    const std::string& file = hiveFile();
    for (auto _ : state) {
        if (!sys::RegistryHive::load(file).hasKey(gameKey)) {
            state.SkipWithError("key not found");
            break;
        }
    }
}

BENCHMARK(fileHoldsKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadAndHasKeyPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
