// Reading the game's key of a user.reg, as the prefix search does for each prefix it finds:
// passing over the other keys' values, against its peer, the full parse of the hive. The hive
// is a generated one of 9 MiB, a size that prefixes with many programs installed reach, with
// the game's key near its end. Then the whole prefix search in a home with five launchers'
// prefixes of 10 MiB each, the game's key only in the last, against reading the same five
// files on as many threads.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "bench/BenchHives.h"
#include "platform/system/FileContent.h"
#include "platform/system/RegistryHive.h"
#include "platform/system/posix/WinePrefix.h"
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

void loadGameKey(benchmark::State& state) {
    const std::string& file = hiveFile();
    for (auto _ : state) {
        if (!sys::RegistryHive::loadKey(file, gameKey).hasKey(gameKey)) {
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

// The five launchers' prefixes, in the order the search takes them.
struct LauncherHome {
    testing_support::TempFolder folder;
    std::vector<std::string> hives;

    LauncherHome() {
        for (const char* prefix :
             {"Games/one", "Games/two", ".local/share/bottles/bottles/three",
              ".PlayOnLinux/wineprefix/four", ".steam/steam/steamapps/compatdata/5/pfx"}) {
            const std::filesystem::path path = folder.path() / prefix;
            bench::makePrefix(path, std::size_t{10} << 20, hives.size() == 4);
            hives.push_back((path / "user.reg").string());
        }
    }
};

const LauncherHome& launcherHome() {
    static const LauncherHome home;
    return home;
}

void winePrefixSearch(benchmark::State& state) {
    const LauncherHome& home = launcherHome();
    const sys::HostEnvironment environment{home.folder.path().string(), {}, {}, "/"};
    for (auto _ : state) {
        if (sys::findWinePrefix(environment).folder + "/user.reg" != home.hives.back()) {
            state.SkipWithError("the wrong prefix");
            break;
        }
    }
}

void readHivesPeer(benchmark::State& state) {
    const LauncherHome& home = launcherHome();
    for (auto _ : state) {
        std::vector<std::future<std::optional<std::string>>> reads;
        for (const std::string& hive : home.hives)
            reads.push_back(std::async(std::launch::async, sys::readOrdinaryFile, hive));
        for (auto& read : reads) benchmark::DoNotOptimize(read.get());
    }
}

BENCHMARK(loadGameKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadAndHasKeyPeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(winePrefixSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readHivesPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
