// Listing the replays of a big folder through filesMatching, against its floor: a bare
// readdir of the same folder, keeping the names that end in ".w3g", and a sort. Names of ASCII
// alone sort on cheap keys; the Cyrillic folder shows what the collator's own keys cost. Then
// what a folder list and a file list showing that folder need: one read for both, against a
// read for each.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/BenchHost.h"
#include "platform/system/FolderListing.h"
#include "tests/support/FakeHost.h"

namespace {

namespace fs = std::filesystem;

enum class Script { Latin, Cyrillic };

// A folder of `count` empty files, half of them replays, in no particular order on disk.
class ListingFolder {
public:
    ListingFolder(int count, Script script) {
        const bool latin = script == Script::Latin;
        for (int i = 0; i < count; ++i) {
            char name[48];
            std::snprintf(name, sizeof name,
                          i % 2 ? (latin ? "Replay %06d.txt" : "Реплей %06d.txt")
                                : (latin ? "replay %06d.W3G" : "реплей %06d.W3G"),
                          (i * 7919) % count);
            ::close(::open((path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
    }

    const fs::path& path() const { return scratch_.path(); }

private:
    testing_support::TempFolder scratch_;
};

// Made once for each size and script and kept for the whole run.
const ListingFolder& listingFolder(benchmark::State& state, Script script = Script::Latin) {
    static std::map<std::pair<std::int64_t, Script>, std::unique_ptr<ListingFolder>> folders;
    auto& folder = folders[{state.range(0), script}];
    if (!folder) folder = std::make_unique<ListingFolder>(static_cast<int>(state.range(0)), script);
    return *folder;
}

void countPerFile(benchmark::State& state) {
    state.counters["per_file"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void listReplays(benchmark::State& state, Script script) {
    bench::useBareHost();
    const std::string folder = bench::windowsPathOf(listingFolder(state, script).path());
    for (auto _ : state) {
        const std::vector<std::string> names = sys::filesMatching(folder, "*.w3g");
        if (names.size() != static_cast<std::size_t>(state.range(0) / 2)) {
            state.SkipWithError("wrong number of replays");
            break;
        }
        benchmark::DoNotOptimize(names.data());
    }
    countPerFile(state);
}

void filesMatching(benchmark::State& state) { listReplays(state, Script::Latin); }
void filesMatchingCyrillic(benchmark::State& state) { listReplays(state, Script::Cyrillic); }

bool isReplay(std::string_view name) {
    return name.size() >= 4 && name.substr(name.size() - 4) == ".W3G";
}

void readdirAndSort(benchmark::State& state, Script script) {
    const fs::path& folder = listingFolder(state, script).path();
    for (auto _ : state) {
        std::vector<std::string> names;
        DIR* listing = ::opendir(folder.c_str());
        while (const dirent* entry = ::readdir(listing)) {
            if (entry->d_type == DT_REG && isReplay(entry->d_name))
                names.emplace_back(entry->d_name);
        }
        ::closedir(listing);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
    countPerFile(state);
}

void readdirAndSortFloor(benchmark::State& state) { readdirAndSort(state, Script::Latin); }
void readdirAndSortFloorCyrillic(benchmark::State& state) {
    readdirAndSort(state, Script::Cyrillic);
}

void folderContents(benchmark::State& state) {
    bench::useBareHost();
    const std::string folder = bench::windowsPathOf(listingFolder(state).path());
    for (auto _ : state) {
        const sys::FolderContents contents = sys::folderContents(folder, "*.w3g");
        benchmark::DoNotOptimize(contents.subfolders.data());
        benchmark::DoNotOptimize(contents.files.data());
    }
    countPerFile(state);
}

void subfoldersThenFilesMatching(benchmark::State& state) {
    bench::useBareHost();
    const std::string folder = bench::windowsPathOf(listingFolder(state).path());
    for (auto _ : state) {
        const std::vector<std::string> subfolders = sys::subfolders(folder);
        const std::vector<std::string> files = sys::filesMatching(folder, "*.w3g");
        benchmark::DoNotOptimize(subfolders.data());
        benchmark::DoNotOptimize(files.data());
    }
    countPerFile(state);
}

BENCHMARK(filesMatching)->RangeMultiplier(10)->Range(1'000, 100'000)->UseRealTime();
BENCHMARK(readdirAndSortFloor)->RangeMultiplier(10)->Range(1'000, 100'000)->UseRealTime();
BENCHMARK(filesMatchingCyrillic)->RangeMultiplier(10)->Range(1'000, 100'000)->UseRealTime();
BENCHMARK(readdirAndSortFloorCyrillic)->RangeMultiplier(10)->Range(1'000, 100'000)->UseRealTime();
BENCHMARK(folderContents)->RangeMultiplier(10)->Range(1'000, 100'000)->UseRealTime();
BENCHMARK(subfoldersThenFilesMatching)->RangeMultiplier(10)->Range(1'000, 100'000)->UseRealTime();

}  // namespace
