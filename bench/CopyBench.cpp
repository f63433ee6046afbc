// Copying a replay through copyFileNoOverwrite, against its floor: a plain read/write loop
// with fsync into a new file of the same folder, as cp and sync do it. Each iteration copies
// to a fresh name; the copy is removed outside the timed part. The second argument is the
// number of files already in the target folder (a replay folder of 100,000 files). The copy
// reads the names of a folder at the first copy into it, which firstCopyFileNoOverwrite times.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchHost.h"
#include "platform/system/FileCopy.h"
#include "tests/support/FakeHost.h"

namespace {

namespace fs = std::filesystem;

// A source file of the benchmark's size and an empty target folder beside it. The source is
// on disk before the timing starts, so that its write-back does not slow the copies down.
class CopyFolders {
public:
    CopyFolders(std::size_t size, int filesThere) {
        fs::create_directory(target());
        for (int i = 0; i < filesThere; ++i) {
            const fs::path there = target() / ("replay " + std::to_string(i) + ".w3g");
            ::close(::open(there.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        const int out = ::open(source().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(std::size_t{1} << 20, 'r');
        bool written = out >= 0;
        for (std::size_t done = 0; written && done < size; done += block.size())
            written = ::write(out, block.data(), block.size()) == std::ssize(block);
        written = written && ::fsync(out) == 0;
        ::close(out);
        if (!written) throw std::runtime_error("cannot write " + source().string());
    }

    fs::path source() const { return scratch_.path() / "source.w3g"; }
    fs::path target() const { return scratch_.path() / "replay"; }

private:
    testing_support::TempFolder scratch_;
};

std::size_t sizeOf(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0)) << 20;
}

int filesThere(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

// Times `copy(source, target)` into fresh target names, removing each copy untimed. The copies
// take turns among `folders`.
template <typename Copy>
void runCopies(benchmark::State& state, std::initializer_list<const CopyFolders*> folders,
               Copy copy) {
    int count = 0;
    for (auto _ : state) {
        const CopyFolders& these = *folders.begin()[count % folders.size()];
        const fs::path target = these.target() / ("copy" + std::to_string(++count) + ".w3g");
        if (!copy(these.source(), target)) {
            state.SkipWithError("copy failed");
            break;
        }
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeOf(state)));
}

bool copyFileNoOverwriteOf(const fs::path& source, const fs::path& target) {
    return !sys::copyFileNoOverwrite(bench::windowsPathOf(source), bench::windowsPathOf(target));
}

void copyFileNoOverwrite(benchmark::State& state) {
    bench::useBareHost();
    const CopyFolders folders(sizeOf(state), filesThere(state));
    runCopies(state, {&folders}, copyFileNoOverwriteOf);
}

std::int64_t heapInUse() { return static_cast<std::int64_t>(::mallinfo2().uordblks); }

// The heap that the copy keeps for the names of the folder it copied into, as keptBytes: the
// heap in use after a copy into `folders`, less that after a copy into an empty folder.
void countHeapKept(benchmark::State& state, const CopyFolders& folders) {
    const CopyFolders empty(sizeOf(state), 0);
    const auto copyAndRemove = [](const CopyFolders& into) {
        const fs::path target = into.target() / "kept.w3g";
        const bool copied = copyFileNoOverwriteOf(into.source(), target);
        fs::remove(target);
        return copied;
    };
    const std::int64_t small = copyAndRemove(empty) ? heapInUse() : 0;
    const std::int64_t kept = copyAndRemove(folders) ? heapInUse() - small : 0;
    state.counters["keptBytes"] = static_cast<double>(kept);
}

// A copy into a folder that the last copy did not go into: each copy goes into the other of two
// folders of the same size.
void firstCopyFileNoOverwrite(benchmark::State& state) {
    bench::useBareHost();
    const CopyFolders folders(sizeOf(state), filesThere(state));
    const CopyFolders others(sizeOf(state), filesThere(state));
    countHeapKept(state, folders);
    runCopies(state, {&folders, &others}, copyFileNoOverwriteOf);
}

bool readWriteFsync(const fs::path& source, const fs::path& target) {
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::vector<char> buffer(std::size_t{1} << 20);
    bool copied = from >= 0 && to >= 0;
    for (ssize_t got = 0; copied && (got = ::read(from, buffer.data(), buffer.size())) != 0;)
        copied = got > 0 && ::write(to, buffer.data(), static_cast<std::size_t>(got)) == got;
    copied = copied && ::fsync(to) == 0;
    if (from >= 0) ::close(from);
    if (to >= 0) ::close(to);
    return copied;
}

void readWriteFsyncFloor(benchmark::State& state) {
    const CopyFolders folders(sizeOf(state), filesThere(state));
    runCopies(state, {&folders}, readWriteFsync);
}

// Sizes in MiB and files already there; each case next to its floor.
BENCHMARK(copyFileNoOverwrite)->Args({1, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readWriteFsyncFloor)->Args({1, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(copyFileNoOverwrite)->Args({256, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readWriteFsyncFloor)->Args({256, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(copyFileNoOverwrite)->Args({1, 100'000})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readWriteFsyncFloor)->Args({1, 100'000})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(firstCopyFileNoOverwrite)
    ->Args({1, 100'000})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
