// The window's event loop while the data file is written or read, 5M points (1,000 sensors x
// 5,000 points, about 390 MB): the longest the loop goes without a turn (counter "stall_ms";
// goal: at most 200 in every case), and for the saves the memory the process takes on top of the
// history's own meanwhile ("mem_x": the history's points and what the resident memory grew by
// during the save, over the points alone; goal: at most 1.2). Quote the medians of
// --benchmark_repetitions=5.
// - "SaveAfterPass": the program's save after a pass. "SaveOnWindowThread", the baseline: the
//   same save written on the window's thread.
// - "PassDueDuringSave": a pass (a scheduled poll, or "Полный обмен") asked for while that save
//   runs; it waits for the save's end through the same gate a pass does, here starting nothing.
// - "MenuSaveDuringSave": "Сохранить данные" asked for while that save runs, then written itself.
// - "StartupLoad": the load of the data file at start, the window answering, until its end has
//   been taken in; counter "x_lib": its time over the data file library's own load of the same
//   file into a fresh tree on the calling thread (goal: at most 1.2). "--large" adds 20M points
//   (4,000 sensors, about 1.6 GB on disk).
#include "app/files/DataFileActions.h"
#include "bench/datafile_stall/LoopTurns.h"
#include "bench/datafile_stall/StallProgram.h"
#include "bench/common/QtBenchmarkMain.h"
#include "bench/common/TakeFlag.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Monitor.h"
#include "core/Parameters.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPointsPerSensor = 5000;
constexpr int kSilosPerBlock = 8;
constexpr int kSensorsPerSilos = 5;

// Blocks of 40 sensors each.
std::unique_ptr<THardConfig> EmptyTree(int blocks)
{
    return std::make_unique<THardConfig>(blocks, kSilosPerBlock, kSensorsPerSilos);
}

void FillTree(THardConfig& tree)
{
    const TDateTime start = EncodeDateTime(2023, 1, 1, 0, 0, 0, 0);
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < kSilosPerBlock; ++s)
            for (int t = 0; t < kSensorsPerSilos; ++t) {
                std::vector<TTITPoint> points(kPointsPerSensor);
                for (int i = 0; i < kPointsPerSensor; ++i) {
                    points[i].SetTime(start + i / 24.0);
                    points[i].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                }
                tree.GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
            }
}

// The data file's actions of a window on a monitor of its own; the tree is the caller's.
struct Window {
    TMonitor monitor;
    QWidget widget;
    bool modified = false;
    std::unique_ptr<TDataFileActions> actions;

    explicit Window(const QString& dataFile)
    {
        monitor.Settings.DataFile = dataFile;
        actions = std::make_unique<TDataFileActions>(
            monitor, TDataFileWindow{&widget, nullptr, &modified, [] {}, [] {}, [] { return std::vector<TSilos*>{}; },
                                     [](const QString&) {}, [] { return false; }, [] { return nullptr; }, [] {}, {}});
    }
};

// The save cases: 5M points in memory.
struct SaveFixture {
    QTemporaryDir dir;
    Window window{dir.filePath(QStringLiteral("data.dxml"))};

    SaveFixture()
    {
        window.monitor.HardConfig = EmptyTree(25);
        FillTree(*window.monitor.HardConfig);
    }
    const QString& Path() const { return window.monitor.Settings.DataFile; }
    TDataFileActions& Actions() { return *window.actions; }
};

SaveFixture& Saves()
{
    static SaveFixture fixture;
    return fixture;
}

// The load cases: a data file of the given number of blocks, written once.
const QString& DataFileOf(int blocks)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    QString& path = files[blocks];
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("data%1.dxml").arg(blocks));
        const auto tree = EmptyTree(blocks);
        FillTree(*tree);
        SaveDataFile(*tree, path);
    }
    return path;
}

template <class Start, class Ended>
void MeasureSave(benchmark::State& state, Start start, Ended ended)
{
    SaveFixture& f = Saves();
    double longest = 0;
    double memory = 0;
    const double before = ResidentBytes();
    for (auto _ : state) {
        const TTurns turns = MeasureTurns([&] { start(f); }, [&] { return ended(f); });
        longest = std::max(longest, turns.longestMs);
        memory = std::max(memory, turns.peakBytes);
    }
    state.counters["stall_ms"] = longest;
    const double history = 25.0 * kSilosPerBlock * kSensorsPerSilos * kPointsPerSensor * sizeof(TTITPoint);
    state.counters["mem_x"] = (history + std::max(memory - before, 0.0)) / history;
    state.counters["MB"] = static_cast<double>(QFile(f.Path()).size()) / 1e6;
}

void BM_SaveAfterPass(benchmark::State& state)
{
    MeasureSave(
        state, [](SaveFixture& f) { f.Actions().StartSave(f.Path()); },
        [](SaveFixture& f) { return f.Actions().AtRest(); });
}
BENCHMARK(BM_SaveAfterPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveOnWindowThread(benchmark::State& state)
{
    MeasureSave(
        state, [](SaveFixture& f) { SaveDataFile(*f.window.monitor.HardConfig, f.Path()); },
        [](SaveFixture&) { return true; });
}
BENCHMARK(BM_SaveOnWindowThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassDueDuringSave(benchmark::State& state)
{
    bool passStarted = false;
    MeasureSave(
        state,
        [&](SaveFixture& f) {
            passStarted = false;
            f.Actions().StartSave(f.Path());
            f.Actions().WhenIdle([&] { passStarted = true; });
        },
        [&](SaveFixture&) { return passStarted; });
}
BENCHMARK(BM_PassDueDuringSave)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuSaveDuringSave(benchmark::State& state)
{
    MeasureSave(
        state,
        [](SaveFixture& f) {
            f.Actions().StartSave(f.Path());
            f.Actions().acSaveDATExecute();
        },
        [](SaveFixture& f) { return f.Actions().AtRest(); });
}
BENCHMARK(BM_MenuSaveDuringSave)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// state.range(0): blocks of 40 sensors of 5,000 points.
void BM_StartupLoad(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const QString& path = DataFileOf(blocks);
    double longest = 0;
    double ratio = 0;
    for (auto _ : state) {
        Window window(path);
        window.monitor.HardConfig = EmptyTree(blocks);
        const TTurns turns = MeasureTurns([&] { window.actions->LoadDataFile(); },
                                          [&] { return window.actions->AtRest(); });
        longest = std::max(longest, turns.longestMs);
        window.monitor.HardConfig.reset();
        state.PauseTiming();
        const auto tree = EmptyTree(blocks);
        const Clock::time_point begin = Clock::now();
        LoadDataFile(*tree, path);
        const double library = std::chrono::duration<double>(Clock::now() - begin).count();
        state.ResumeTiming();
        ratio = std::max(ratio, turns.seconds / library);
    }
    state.counters["stall_ms"] = longest;
    state.counters["x_lib"] = ratio;
    state.counters["Mpoints"] = blocks * 40.0 * kPointsPerSensor / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const bool large = TakeFlag(argc, argv, "--large");
    auto* load = benchmark::RegisterBenchmark("BM_StartupLoad", BM_StartupLoad)->Arg(25);
    if (large)
        load->Arg(100);
    load->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    // The window the window's cases left running goes while the application lives.
    return RunQtBenchmarks<QApplication>(argc, argv, [] { Program().Close(); });
}
