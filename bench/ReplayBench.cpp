// Reading a replay's details (its header and first block), for each of the eight real replays,
// against its floor: a plain read of the whole file and one inflate of its first block. Each
// case reports the peak of the heap it added (`peak_bytes`, zlib's own allocations included),
// and so does the worst replay the reader still accepts: a first block of 1 MiB that inflates
// to 1 MiB in a file whose header claims 2 GiB of data, and one whose block claims 2 GiB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/system/Replay.h"
#include "tests/support/FakeHost.h"

// The heap in use and its peak, counted by replacing the C library's allocator entry points
// for this program.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

void* counted(void* block) {
    if (block) {
        const std::size_t now = heapInUse += malloc_usable_size(block);
        std::size_t peak = heapPeak;
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return block;
}

void uncount(void* block) {
    if (block) heapInUse -= malloc_usable_size(block);
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return counted(__libc_calloc(count, size)); }
void* realloc(void* block, std::size_t size) {
    uncount(block);
    return counted(__libc_realloc(block, size));
}
void free(void* block) {
    uncount(block);
    __libc_free(block);
}
}

namespace {

const std::vector<std::string> realReplays{
    "126_999.w3g",         "129_standard_129_obs.w3g", "131_action0x7a.w3g",
    "132_reforged1.w3g",   "132_replay_fullobs.w3g",   "132_twistedmeadows.w3g",
    "200_2.0.2-LAN-bots.w3g", "200_2.0.2-Melee.w3g"};

std::string realReplay(std::size_t index) {
    return QUILLFEN_REPLAYS "/" + realReplays[index];
}

// Runs `read` as the benchmark's body and reports the most heap one run added.
template <typename Read>
void measure(benchmark::State& state, Read read) {
    std::size_t added = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse;
        heapPeak = before;
        read();
        added = std::max(added, heapPeak - before);
    }
    state.counters["peak_bytes"] = static_cast<double>(added);
}

void readReplayDetails(benchmark::State& state, const std::string& path) {
    measure(state, [&] {
        const sys::ReplayReading reading = sys::readReplayFile(path);
        if (!reading.details) state.SkipWithError(reading.error.c_str());
    });
}

// A file made to cost the most: refused, once its block is inflated or at once.
void readHostileReplay(benchmark::State& state, const std::string& path) {
    measure(state, [&] { benchmark::DoNotOptimize(sys::readReplayFile(path)); });
}

void readAndInflateFloor(benchmark::State& state, const std::string& path) {
    measure(state, [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::string bytes;
        char buffer[65536];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, read);
        std::fclose(file);
        std::uint32_t version = 0;
        std::memcpy(&version, bytes.data() + 0x34, 4);
        const bool wide = version >= 10032;
        std::uint32_t compressed = 0;
        std::memcpy(&compressed, bytes.data() + 0x44, wide ? 4 : 2);
        std::string inflated(8192, '\0');
        uLongf inflatedSize = static_cast<uLongf>(inflated.size());
        uLong compressedSize = compressed;
        uncompress2(reinterpret_cast<Bytef*>(inflated.data()), &inflatedSize,
                    reinterpret_cast<const Bytef*>(bytes.data() + 0x44 + (wide ? 12 : 8)),
                    &compressedSize);
        benchmark::DoNotOptimize(inflated);
    });
}

void put(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// The real 2.00 replay's header with a first block of 1 MiB of random bytes, stored, that
// inflate to 1 MiB (no start record: it is refused after the inflate), the header claiming
// 2 GiB of data; and one whose block claims 2 GiB.
const testing_support::TempFolder folder;

std::string worstAccepted() {
    std::string header;
    {
        std::FILE* file = std::fopen(realReplay(7).c_str(), "rb");
        header.resize(0x44);
        benchmark::DoNotOptimize(std::fread(header.data(), 1, header.size(), file));
        std::fclose(file);
    }
    std::string data(sys::maxReplayBlockBytes, '\0');
    std::mt19937 random(7);
    for (char& byte : data) byte = static_cast<char>(random());
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string block(size, '\0');
    compress2(reinterpret_cast<Bytef*>(block.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 0);
    block.resize(std::min<std::size_t>(size, sys::maxReplayBlockBytes));
    std::string blockHeader(12, '\0');
    put(blockHeader, 0, static_cast<std::uint32_t>(block.size()));
    put(blockHeader, 4, static_cast<std::uint32_t>(data.size()));
    std::string file = header + blockHeader + block;
    put(file, 0x20, static_cast<std::uint32_t>(file.size()));
    put(file, 0x28, 0x8000'0000);
    return file;
}

std::string writtenFile(const std::string& name, const std::string& bytes) {
    const std::string path = (folder.path() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

const bool registered = [] {
    for (std::size_t i = 0; i < realReplays.size(); ++i) {
        benchmark::RegisterBenchmark(("ReplayDetails/" + realReplays[i]).c_str(),
                                     readReplayDetails, realReplay(i));
        benchmark::RegisterBenchmark(("PlainReadAndInflateFloor/" + realReplays[i]).c_str(),
                                     readAndInflateFloor, realReplay(i));
    }
    const std::string worst = worstAccepted();
    benchmark::RegisterBenchmark("ReplayDetails/worst-accepted-1MiB-block-claims-2GiB",
                                 readHostileReplay, writtenFile("worst.w3g", worst));
    std::string lying = worst;
    put(lying, 0x48, 0x8000'0000);
    benchmark::RegisterBenchmark("ReplayDetails/block-claims-2GiB", readHostileReplay, writtenFile("lying.w3g", lying));
    return true;
}();

}  // namespace
