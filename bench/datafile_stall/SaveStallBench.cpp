// The save of the data file after a pass, 5M points (1,000 sensors x 5,000 points, about 390 MB):
// the longest the window's event loop goes without a turn while the save runs (counter
// "stall_ms"; goal: at most 200), and the memory the process takes on top of the history's own
// meanwhile ("mem_x": the history's points and what the resident memory grew by during the save,
// over the points alone; goal: at most 1.2). "SaveAfterPass" is the program's save after a pass; "SaveOnWindowThread", the
// baseline, the same save written on the window's thread as the menu's "Сохранить данные" writes
// it. Quote the medians of --benchmark_repetitions=5.
#include "app/files/DataFileActions.h"
#include "bench/common/QtBenchmarkMain.h"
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

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPointsPerSensor = 5000;

// The resident memory of the process in bytes.
double ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

struct Fixture {
    QTemporaryDir dir;
    TMonitor monitor;
    QWidget window;
    bool modified = false;
    std::unique_ptr<TDataFileActions> actions;

    Fixture()
    {
        monitor.Settings.DataFile = dir.filePath(QStringLiteral("data.dxml"));
        monitor.HardConfig = std::make_unique<THardConfig>(25, 8, 5);
        const TDateTime start = EncodeDateTime(2023, 1, 1, 0, 0, 0, 0);
        for (int b = 0; b < 25; ++b)
            for (int s = 0; s < 8; ++s)
                for (int t = 0; t < 5; ++t) {
                    std::vector<TTITPoint> points(kPointsPerSensor);
                    for (int i = 0; i < kPointsPerSensor; ++i) {
                        points[i].SetTime(start + i / 24.0);
                        points[i].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                    }
                    monitor.HardConfig->GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
                }
        actions = std::make_unique<TDataFileActions>(
            monitor, TDataFileWindow{&window, nullptr, &modified, [] {}, [] {}, [] { return std::vector<TSilos*>{}; },
                                     [](const QString&) {}});
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Runs the event loop with a 5 ms timer from the save's start until `ended`, and reports the
// longest gap between the loop's turns and the highest resident memory seen.
template <class Start, class Ended>
void MeasureStall(benchmark::State& state, Start start, Ended ended)
{
    Fixture& f = Shared();
    double longest = 0;
    double memory = 0;
    const double before = ResidentBytes();
    for (auto _ : state) {
        QEventLoop loop;
        QTimer tick;
        Clock::time_point last = Clock::now();
        double peak = before;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            peak = std::max(peak, ResidentBytes());
            if (ended(f))
                loop.quit();
        });
        tick.start(5);
        QTimer::singleShot(0, &loop, [&] {
            last = Clock::now();
            start(f);
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        loop.exec();
        memory = std::max(memory, peak);
    }
    state.counters["stall_ms"] = longest;
    const double history = 1000.0 * kPointsPerSensor * sizeof(TTITPoint);
    state.counters["mem_x"] = (history + std::max(memory - before, 0.0)) / history;
    state.counters["MB"] = static_cast<double>(QFile(f.monitor.Settings.DataFile).size()) / 1e6;
}

void BM_SaveAfterPass(benchmark::State& state)
{
    MeasureStall(
        state, [](Fixture& f) { f.actions->StartSave(f.monitor.Settings.DataFile); },
        [](Fixture& f) { return !f.actions->Saving(); });
}
BENCHMARK(BM_SaveAfterPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveOnWindowThread(benchmark::State& state)
{
    MeasureStall(
        state, [](Fixture& f) { f.actions->SaveDataFile(f.monitor.Settings.DataFile, false); },
        [](Fixture&) { return true; });
}
BENCHMARK(BM_SaveOnWindowThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
