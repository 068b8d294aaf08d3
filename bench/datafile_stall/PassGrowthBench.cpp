// Passes at a year's scale: the main window (StallProgram.h) started on the largest board
// (40 local blocks × 12 suspensions × 6 sensors, 2,880 sensors) and a data file of 5M or 20M
// points (Arg "Mpoints"; 0, the baseline, the same board without history) polls the simulated
// line (an instant line on a pseudo-terminal, every pause 0) with "Полный обмен" ten times, each
// pass followed by its save.
//
// Counters of the first ("1") and the tenth ("10") pass after start:
// - "pass1_s", "pass10_s": from the start of the pass until its end (its thread's last signal);
//   "pass1_cpu_s", "pass10_cpu_s" the CPU time of the pass's thread in it: what the pass itself
//   costs, whatever else the machine runs (goal: a pass at 20M at most 1.05 times the same pass
//   without history);
// - "turn1_ms", "turn10_ms": the longest the window's event loop goes without a turn while the
//   pass runs (goal: at most 200);
// - "end1_ms", "end10_ms": the longest turn from the pass's end until the save after it has
//   ended: the end of the pass (goal: at most 100); "end1_cpu_ms", "end10_cpu_ms" the window
//   thread's CPU time in that turn, "end1_queued_ms", "end10_queued_ms" the time it waited for a
//   processor in it (runnable, its turn held by the machine's other work), the rest of the turn
//   being spent blocked;
// - "pass1_queued_s", "pass10_queued_s": the time the pass's thread waited for a processor, the
//   part of its duration a shared machine adds (the rest beside its CPU time is the line).
// Quote the medians of --benchmark_repetitions=5 (with --benchmark_enable_random_interleaving,
// so that the histories meet the same load of a shared machine).
#include "app/files/DataFileActions.h"
#include "bench/datafile_stall/LoopTurns.h"
#include "bench/datafile_stall/StallProgram.h"
#include "core/Exchange/PassRunner.h"
#include "tools/ft3sim/Simulator.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPasses = 10;
constexpr TBenchPort kPort{3};

struct TPassTimes {
    double PassS = 0;      // from the start until the pass's end
    double PassCpuS = 0;   // the CPU time of the pass's thread
    double PassQueuedS = 0;   // the time the pass's thread waited for a processor
    double TurnMs = 0;     // the longest turn while the pass ran
    double EndMs = 0;      // the longest turn from its end until its save has ended
    double EndCpuMs = 0;   // the window thread's CPU time in that turn
    double EndQueuedMs = 0;   // the time the window's thread waited for a processor in it
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The time the calling thread has spent runnable but waiting for a processor, in seconds (0 where
// the kernel does not tell).
double ThreadQueuedSeconds()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    unsigned long long running = 0, waiting = 0;
    stat >> running >> waiting;
    return stat ? static_cast<double>(waiting) / 1e9 : 0;
}

TPassTimes RunPass(TBenchWindow& window)
{
    TPassTimes times;
    Clock::time_point started;
    // Set on the pass's thread as it ends.
    std::atomic<Clock::rep> ended{0};
    std::atomic<double> passCpu{0};
    std::atomic<double> passQueued{0};
    TPassRunner& passes = window.Monitor.Passes;
    const QMetaObject::Connection atEnd = QObject::connect(
        &passes, &TPassRunner::Finished, &passes,
        [&] {
            passCpu = ThreadCpuSeconds();
            passQueued = ThreadQueuedSeconds();
            ended = Clock::now().time_since_epoch().count();
        },
        Qt::DirectConnection);
    double cpuLast = ThreadCpuSeconds();
    double queuedLast = ThreadQueuedSeconds();
    MeasureTurnsEach(
        [&] {
            started = Clock::now();
            window.aList.UpdateAll();
            if (!window.Execute(window.acFullExchg))
                throw std::runtime_error("the pass did not start");
        },
        [&](Clock::time_point now, double turnMs) {
            // A turn that ends after the pass's end holds its end.
            const Clock::rep end = ended;
            const double cpu = ThreadCpuSeconds();
            const double queued = ThreadQueuedSeconds();
            if (end == 0 || now.time_since_epoch().count() <= end) {
                times.TurnMs = std::max(times.TurnMs, turnMs);
            } else if (turnMs > times.EndMs) {
                times.EndMs = turnMs;
                times.EndCpuMs = (cpu - cpuLast) * 1000;
                times.EndQueuedMs = (queued - queuedLast) * 1000;
            }
            cpuLast = cpu;
            queuedLast = queued;
        },
        [&] { return !window.SendTH() && !window.DataFileActions->Saving(); });
    QObject::disconnect(atEnd);
    ++window.Passes;
    times.PassCpuS = passCpu;
    times.PassQueuedS = passQueued;
    times.PassS = std::chrono::duration<double>(Clock::duration(ended.load()) - started.time_since_epoch()).count();
    return times;
}

void BM_PassOnTheLine(benchmark::State& state)
{
    const THistory history = LargestBoardHistory(static_cast<int>(state.range(0)));
    ft3sim::Simulator line;
    line.Start();
    line.localBlock().SetDefaultReadings(ft3sim::WordsForTemperature(15));
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow& window = Program().Start(history, TBenchTable::None, kPort);
        line.KeepLink(QDir(window.Home()).filePath(QStringLiteral("COM%1").arg(kPort.Number)).toStdString());
        window.ShowAndSettle();
        state.ResumeTiming();
        std::vector<TPassTimes> passes;
        for (int pass = 0; pass < kPasses; ++pass) {
            line.ClearExchanges();
            passes.push_back(RunPass(window));
        }
        for (const auto& [name, times] : {std::pair{"1", passes.front()}, std::pair{"10", passes.back()}}) {
            state.counters[std::string("pass") + name + "_s"] = times.PassS;
            state.counters[std::string("pass") + name + "_cpu_s"] = times.PassCpuS;
            state.counters[std::string("pass") + name + "_queued_s"] = times.PassQueuedS;
            state.counters[std::string("turn") + name + "_ms"] = times.TurnMs;
            state.counters[std::string("end") + name + "_ms"] = times.EndMs;
            state.counters[std::string("end") + name + "_cpu_ms"] = times.EndCpuMs;
            state.counters[std::string("end") + name + "_queued_ms"] = times.EndQueuedMs;
        }
    }
    // The line goes with this case: no window may keep its port.
    Program().Close();
    line.Stop();
}
BENCHMARK(BM_PassOnTheLine)
    ->ArgName("Mpoints")
    ->Arg(0)
    ->Arg(5)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
