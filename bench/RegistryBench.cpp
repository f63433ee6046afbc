// Telling whether a user.reg holds the game's key, as the prefix search does for each prefix it
// finds: by its key lines only, against its peer, the full parse of the hive. The hive is a
// generated one of 9 MiB, a size that prefixes with many programs installed reach, with the
// game's key near its end.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchHives.h"
#include "platform/system/RegistryHive.h"
#include "tests/support/FakeHost.h"

namespace {

constexpr const char* gameKey = "Software\\Blizzard Entertainment\\Warcraft III";

const std::string& hiveFile() {
    static const testing_support::TempFolder folder;
    static const std::string path = [] {
        const std::string file = (folder.path() / "user.reg").string();
        bench::writeUserHive(file, std::size_t{9} << 20, true);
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
