// The text of a file list's tooltip, which the view asks for as the pointer comes to rest on a
// row: for a replay the first time (its header and first block read), for a replay again (the
// details kept), against the floor of a name the list cuts, which is all a tooltip showed
// before the details. The list shows the eight real replays and their README, every name cut.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchHost.h"
#include "platform/controls/FileCtrl.h"

namespace {

constexpr int readmeRow = 8;  // after the replays, whose names start with digits

std::unique_ptr<TFileListBox> replayList() {
    static const bool bareHost = (bench::useBareHost(), true);
    (void)bareHost;
    auto list = std::make_unique<TFileListBox>(nullptr, nullptr);
    list->SetMask("*.*");
    list->SetDirectory(bench::windowsPathOf(QUILLFEN_REPLAYS));
    list->SetViewSize(10, 5);
    list->Items();  // without a toolkit the names are taken when asked for
    return list;
}

// What a tooltip shows for the row, with the whole row 1000 pixels wide.
void tooltip(benchmark::State& state, const TFileListBox& list, int row) {
    const std::string text = list.RowTooltip(row, 1000);
    if (text.empty()) state.SkipWithError("no tooltip");
    benchmark::DoNotOptimize(text);
}

void cutNameFloor(benchmark::State& state) {
    const std::unique_ptr<TFileListBox> list = replayList();
    if (list->Items().size() != readmeRow + 1) state.SkipWithError("not the replays' folder");
    for (auto _ : state) tooltip(state, *list, readmeRow);
}

// Each round a new list, whose details are all still to read.
void replayFirstTime(benchmark::State& state) {
    const auto row = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<TFileListBox> list = replayList();
        state.ResumeTiming();
        tooltip(state, *list, row);
    }
}

void replayAgain(benchmark::State& state) {
    const std::unique_ptr<TFileListBox> list = replayList();
    const auto row = static_cast<int>(state.range(0));
    tooltip(state, *list, row);
    for (auto _ : state) tooltip(state, *list, row);
}

}  // namespace

BENCHMARK(cutNameFloor);
BENCHMARK(replayFirstTime)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(replayAgain)->DenseRange(0, 7);
