// SPDX-License-Identifier: MIT
// The edit history full: 1000 steps, each a load of a grid with a block starting in every cell.
// Its memory is the heap the steps take (mallinfo2), reported as the counter "history_bytes".
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "editor/edit_history.h"

namespace blockedit::bench {

namespace {

void fillingTheHistoryWithFullGridLoads(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto history = std::make_unique<editor::EditHistory>();
        for (std::size_t step = 0; step < editor::EditHistory::stepLimit; ++step) {
            levelfile::CellCodes grid{};
            for (std::size_t cell = 0; cell < grid.size(); ++cell) grid[cell] = static_cast<std::uint8_t>(step + cell);
            history->record(grid);
        }
        bytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(history->undoableSteps());
    }
    state.counters["history_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(fillingTheHistoryWithFullGridLoads)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

}  // namespace blockedit::bench
