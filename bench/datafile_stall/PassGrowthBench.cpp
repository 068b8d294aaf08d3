// Passes at a year's scale: the main window as the program makes it, started on the largest board
// (40 local blocks × 12 suspensions × 6 sensors, 2,880 sensors, every suspension on the board)
// and a data file of 0, 5M or 20M points, polls the simulated line (an instant line on a
// pseudo-terminal, every pause 0) with "Полный обмен" ten times, each pass followed by its save.
//
// Counters of the first ("1") and the tenth ("10") pass after start:
// - "pass1_s", "pass10_s": from the start of the pass until its end (its thread's last signal);
//   "pass1_cpu_s", "pass10_cpu_s" the CPU time of the pass's thread in it: what the pass itself
//   costs, whatever else the machine runs;
// - "turn1_ms", "turn10_ms": the longest the window's event loop goes without a turn while the
//   pass runs (goal: at most 200);
// - "end1_ms", "end10_ms": the longest turn from the pass's end until the save after it has
//   ended: the end of the pass (goal: at most 100); "end1_cpu_ms", "end10_cpu_ms" the window
//   thread's CPU time in that turn, the rest of it being spent waiting for a processor or a lock.
// The baseline is the same board without history ("Mpoints:0"): a pass at 20M points, first or
// tenth, should take at most 1.05 times as long. Quote the medians of --benchmark_repetitions=5.
//
// The data files are written once by the program's own writer into "pass_growth/" beside the
// benchmark and kept there for later runs; each start works on a hard link to one, which the
// saves replace without touching the kept file.
#include "app/files/DataFileActions.h"
#include "app/main/FMain.h"
#include "app/main/Interaction.h"
#include "bench/datafile_stall/LoopTurns.h"
#include "base/Format.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Exchange/PassRunner.h"
#include "core/Monitor.h"
#include "report/runtime/RunContext.h"
#include "tools/ft3sim/Simulator.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlocks = 40;
constexpr int kSilosPerBlock = 12;
constexpr int kTITPerSilos = 6;
constexpr int kSensors = kBlocks * kSilosPerBlock * kTITPerSilos;
constexpr int kFrames = 4;
constexpr int kFrameRows = 10;
constexpr int kFrameCols = 12;   // 4 frames of 10 × 12 cells hold the 480 suspensions
constexpr int kPasses = 10;
constexpr int kPortNumber = 3;

// Declines every dialog and question: the backup offer at start is the only one expected.
class TDecliningModal : public TModalRunner {
public:
    int Exec(QDialog&) override { return 0; }
    QMessageBox::StandardButton Ask(QWidget*, QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::No;
    }
};

class TOwnContexts {
protected:
    TOwnContexts() { OwnInteraction.SetModalRunner(&OwnModal); }

    TMonitor OwnMonitor;
    TrpRunContext OwnReportContext;
    TDecliningModal OwnModal;
    TInteraction OwnInteraction;
};

// The main window with contexts of its own made before it and gone after it.
class TBenchWindow : private TOwnContexts, public TfmMain {
public:
    explicit TBenchWindow(const QStringList& arguments)
        : TfmMain(OwnMonitor, OwnReportContext, OwnInteraction, arguments)
    {
    }
};

void WriteText(const QString& path, const std::string& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) != qint64(text.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

std::string LayoutText()
{
    std::string xml = "<?xml version=\"1.0\"?><silobins>";
    int silos = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        xml += Format("<silobin No=\"%d\" Row=\"%d\" Col=\"%d\" Left=\"%d\" Top=\"10\">", frame + 1, kFrameRows,
                      kFrameCols, 10 + frame * 700);
        for (int cell = 0; cell < kFrameRows * kFrameCols; ++cell, ++silos) {
            xml += Format("<silos Row=\"%d\" Col=\"%d\" Addr=\"%d\" No=\"%d\">", cell / kFrameCols, cell % kFrameCols,
                          silos / kSilosPerBlock, silos % kSilosPerBlock);
            for (int tit = 0; tit < kTITPerSilos; ++tit)
                xml += Format("<tit No=\"%d\" Tk=\"0\" Mult=\"4.6729\" Off=\"50\"/>", tit);
            xml += "</silos>";
        }
        xml += "</silobin>";
    }
    return xml + "</silobins>";
}

// The data file of hourly polls of every sensor, ending on the day before today, so that every
// pass of the run falls on a day of its own in the history.
void WriteHistory(const QString& path, int pointsPerSensor)
{
    THardConfig config(kBlocks, kSilosPerBlock, kTITPerSilos);
    const TDateTime first = std::trunc(Now()) - pointsPerSensor / 24.0;
    for (int b = 0; b < kBlocks; ++b)
        for (int s = 0; s < kSilosPerBlock; ++s)
            for (int t = 0; t < kTITPerSilos; ++t) {
                std::vector<TTITPoint> points(static_cast<size_t>(pointsPerSensor));
                for (int i = 0; i < pointsPerSensor; ++i) {
                    points[static_cast<size_t>(i)].SetTime(first + i / 24.0);
                    points[static_cast<size_t>(i)].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                }
                config.GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points));
            }
    SaveDataFile(config, path);
}

// The data file of that many million points beside the benchmark, written when missing.
QString KeptHistory(int millionPoints)
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/pass_growth"));
    QDir().mkpath(folder.path());
    const QString path = folder.filePath(QStringLiteral("history_%1M.dxml").arg(millionPoints));
    if (!QFile::exists(path))
        WriteHistory(path, millionPoints * 1'000'000 / kSensors);
    return path;
}

// The program's folder of the largest board on port 3, the simulated line linked there.
class TProgramFolder {
public:
    TProgramFolder(int millionPoints, ft3sim::Simulator& line)
    {
        const QDir home(home_.path());
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        const QString data = home.filePath(QStringLiteral("data.dxml"));
        WriteText(home.filePath(QStringLiteral("Tavik_zuzid.INI")),
                  Format("[TfmMain]\nPort.Number=%d\n", kPortNumber) + "[Общие]\nДанные=" + data.toStdString() +
                      "\n[Конфигурация]\n" +
                      Format("Силкорпусов=%d\nБлоков=%d\nТУРов=%d\nТД в ТУР=%d\n", kFrames, kBlocks, kSilosPerBlock,
                             kTITPerSilos) +
                      "Пауза включения модуля=0\nПауза отключения модуля=0\nПауза между командами запроса=0\n");
        WriteText(home.filePath(QStringLiteral("SiloBins.xml")), LayoutText());
        // The saves replace the link by a file of their own; the kept history stays as it is.
        if (millionPoints > 0)
            std::filesystem::create_hard_link(KeptHistory(millionPoints).toStdString(), data.toStdString());
        line.KeepLink(home.filePath(QStringLiteral("COM%1").arg(kPortNumber)).toStdString());
        qputenv("TAVIK_ZUZID_HOME", home.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("run")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }

private:
    QTemporaryDir home_;
};

// Starts the program and waits until the window is up, its history in and the port open.
std::unique_ptr<TBenchWindow> StartProgram()
{
    auto window = std::make_unique<TBenchWindow>(QStringList{QStringLiteral("Tavik_zuzid")});
    window->show();
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while ((!window->DataFileActions->AtRest() || (window->aList.UpdateAll(), !window->acFullExchg->isEnabled())) &&
           Clock::now() < deadline);
    if (!window->acFullExchg->isEnabled())
        throw std::runtime_error("the program did not become ready for a pass");
    return window;
}

struct TPassTimes {
    double PassS = 0;      // from the start until the pass's end
    double PassCpuS = 0;   // the CPU time of the pass's thread
    double TurnMs = 0;     // the longest turn while the pass ran
    double EndMs = 0;      // the longest turn from its end until its save has ended
    double EndCpuMs = 0;   // the window thread's CPU time in that turn: the rest was waiting
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TPassTimes RunPass(TBenchWindow& window)
{
    TPassTimes times;
    Clock::time_point started;
    // Set on the pass's thread as it ends.
    std::atomic<Clock::rep> ended{0};
    TPassRunner& passes = window.Monitor.Passes;
    std::atomic<double> passCpu{0};
    const QMetaObject::Connection atEnd = QObject::connect(
        &passes, &TPassRunner::Finished, &passes,
        [&] {
            passCpu = ThreadCpuSeconds();
            ended = Clock::now().time_since_epoch().count();
        },
        Qt::DirectConnection);
    double cpuLast = ThreadCpuSeconds();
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
            if (end == 0 || now.time_since_epoch().count() <= end) {
                times.TurnMs = std::max(times.TurnMs, turnMs);
            } else if (turnMs > times.EndMs) {
                times.EndMs = turnMs;
                times.EndCpuMs = (cpu - cpuLast) * 1000;
            }
            cpuLast = cpu;
        },
        [&] { return !window.SendTH() && !window.DataFileActions->Saving(); });
    QObject::disconnect(atEnd);
    times.PassCpuS = passCpu;
    times.PassS = std::chrono::duration<double>(Clock::duration(ended.load()) - started.time_since_epoch()).count();
    return times;
}

void BM_PassGrowth(benchmark::State& state)
{
    const int millionPoints = static_cast<int>(state.range(0));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ft3sim::Simulator line;
    line.Start();
    line.localBlock().SetDefaultReadings(ft3sim::WordsForTemperature(15));
    for (auto _ : state) {
        state.PauseTiming();
        TProgramFolder folder(millionPoints, line);
        auto window = StartProgram();
        state.ResumeTiming();
        std::vector<TPassTimes> passes;
        for (int pass = 0; pass < kPasses; ++pass) {
            line.ClearExchanges();
            passes.push_back(RunPass(*window));
        }
        for (const auto& [name, times] : {std::pair{"1", passes.front()}, std::pair{"10", passes.back()}}) {
            state.counters[std::string("pass") + name + "_s"] = times.PassS;
            state.counters[std::string("pass") + name + "_cpu_s"] = times.PassCpuS;
            state.counters[std::string("turn") + name + "_ms"] = times.TurnMs;
            state.counters[std::string("end") + name + "_ms"] = times.EndMs;
            state.counters[std::string("end") + name + "_cpu_ms"] = times.EndCpuMs;
        }
        state.PauseTiming();
        window->close();
        window.reset();
        state.ResumeTiming();
    }
    line.Stop();
}
BENCHMARK(BM_PassGrowth)->Arg(0)->Arg(5)->Arg(20)->ArgName("Mpoints")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
