// The database commands run to their end in the window as the operator runs them (StallProgram.h),
// at 5M points on one local block whose 72 sensors hold 70,000 points each (Arg "Mpoints"; 0, the
// baseline, the same board without history): "Экспорт данных..." into an empty SQLite table, and
// "Импорт данных..." from a table holding the history, whose readings the sensors take in whole.
// - "stall_ms": the longest turn of the window's event loop over the whole command, its closing
//   box included (goal: at most 200);
// - "mem_MB": the peak resident memory over it above the memory before: for the import, the
//   table's rows and the sensors' new histories, held beside the old ones until they are taken in;
// - "work_s": the time it took.
// Quote the medians of --benchmark_repetitions=5.
#include "bench/datafile_stall/LoopTurns.h"
#include "bench/datafile_stall/StallProgram.h"

#include <benchmark/benchmark.h>

#include <QAction>

namespace {

void MeasureWork(benchmark::State& state, TBenchTable table, QAction* TBenchWindow::*action)
{
    const THistory history = DeepHistory(state.range(0) > 0);
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow& window = Program().Settled(history, table);
        ResetPeakMemory();
        const double before = StatusBytes("VmRSS");
        state.ResumeTiming();
        bool done = false;
        const TTurns turns = MeasureTurns(
            [&] {
                window.Execute(window.*action);
                done = true;
            },
            [&] { return done; });
        state.counters["stall_ms"] = turns.longestMs;
        state.counters["mem_MB"] = (StatusBytes("VmHWM") - before) / 1e6;
        state.counters["work_s"] = turns.seconds;
    }
}

void BM_ExportWhole(benchmark::State& state)
{
    MeasureWork(state, TBenchTable::Empty, &TBenchWindow::acExport);
}

void BM_ImportWhole(benchmark::State& state)
{
    MeasureWork(state, TBenchTable::History, &TBenchWindow::acImport);
}

void WorkCase(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("Mpoints")->Arg(0)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ExportWhole)->Apply(WorkCase);
BENCHMARK(BM_ImportWhole)->Apply(WorkCase);

} // namespace
