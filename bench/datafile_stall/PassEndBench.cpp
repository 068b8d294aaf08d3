// The end of a pass on the largest board (40 local blocks × 12 suspensions × 6 sensors, 2,880
// sensors, every suspension on the board) over a history of 5M or 20M points: the main window as
// the program makes it, started with "no_com" on a data file of that history, runs "Полный обмен"
// twice, each pass followed by its save.
//
// Counters, per start of the program:
// - "end_ms": from the first pass's end (its thread's last signal) until the window has handled
//   it (the poll history, the board, the save started): how long the end of a pass holds the
//   window (goal: at most 100 at 20M); "end2_ms" the same for the second pass;
// - "stall_ms": the longest the window's event loop goes without a turn from the first pass's
//   start until the save after it has ended; "stall2_ms" the same for the second pass;
// - "mem_x": the history's steady size (its points, 24 octets each) plus the peak resident memory
//   over the first pass and its save above the memory before it, over the steady size (goal: at
//   most 1.3).
// The baseline "PassEndEmptyHistory" runs the same passes over the same board without history:
// what the end of a pass costs whatever the history. Quote the medians of
// --benchmark_repetitions=5.
#include "app/files/DataFileActions.h"
#include "app/main/FMain.h"
#include "app/main/Interaction.h"
#include "bench/datafile_stall/LoopTurns.h"
#include "base/Format.h"
#include "base/HexText.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Exchange/BaseSendTH.h"
#include "core/Exchange/PassRunner.h"
#include "core/LogFile.h"
#include "core/Monitor.h"
#include "report/runtime/RunContext.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <map>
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

// A value of /proc/self/status in octets ("VmRSS", "VmHWM").
double StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) * 1024;
    return 0;
}

// Gives the memory freed so far back to the system, so that what is resident is what is in use,
// and starts the peak of the resident memory anew from there: each repetition measures from the
// same ground, whatever the one before left free.
void ResetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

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

// A local block's reply for every channel of a suspension's sensors: 15 °C through the built-in
// procedure (U1 = 1000, U4 the resistance over the 51-ohm reference, in thousandths).
std::string NoComText()
{
    const auto u4 = static_cast<uint16_t>(std::lround((50.0 + 15.0 / 4.6729) * 1000.0 / 51.0));
    std::string text;
    for (int channel = 0; channel < kSilosPerBlock * kTITPerSilos; ++channel) {
        const std::vector<uint8_t> reply = {0x88, 0xFA, 0x01, 0x00, 0x00, 0x94, 0x10, static_cast<uint8_t>(channel),
                                            0x00, 0x02, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00,
                                            static_cast<uint8_t>(u4 & 0xFF), static_cast<uint8_t>(u4 >> 8)};
        text += LogLinePrefix(0).toStdString() + "->: " + BytesToHex(reply) + "\r\n";
    }
    return text;
}

// The data file of hourly polls of every sensor, ending an hour before now.
void WriteHistory(const QString& path, int pointsPerSensor)
{
    THardConfig config(kBlocks, kSilosPerBlock, kTITPerSilos);
    const TDateTime first = Now() - pointsPerSensor / 24.0;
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

// The program's folder of the largest board, with the history's data file.
class TProgramFolder {
public:
    explicit TProgramFolder(int pointsPerSensor)
    {
        const QDir home(home_.path());
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        const QString data = home.filePath(QStringLiteral("data.dxml"));
        WriteText(home.filePath(QStringLiteral("Tavik_zuzid.INI")),
                  "[Общие]\nДанные=" + data.toStdString() + "\n[Конфигурация]\n" +
                      Format("Силкорпусов=%d\nБлоков=%d\nТУРов=%d\nТД в ТУР=%d\n", kFrames, kBlocks, kSilosPerBlock,
                             kTITPerSilos) +
                      "Пауза включения модуля=0\nПауза отключения модуля=0\nПауза между командами запроса=0\n");
        WriteText(home.filePath(QStringLiteral("SiloBins.xml")), LayoutText());
        WriteText(home.filePath(QStringLiteral("nocom.log")), NoComText());
        if (pointsPerSensor > 0)
            WriteHistory(data, pointsPerSensor);
    }

    // The program started next works in this folder.
    void Enter() const
    {
        const QDir home(home_.path());
        qputenv("TAVIK_ZUZID_HOME", home.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("run")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }

private:
    QTemporaryDir home_;
};

// Each history's folder is written once for all the repetitions.
const TProgramFolder& FolderFor(int pointsPerSensor)
{
    static std::map<int, std::unique_ptr<TProgramFolder>> folders;
    auto& folder = folders[pointsPerSensor];
    if (!folder)
        folder = std::make_unique<TProgramFolder>(pointsPerSensor);
    return *folder;
}

struct TPassTimes {
    double End = 0;     // ms from the pass's end until the window has handled it
    double Stall = 0;   // the longest turn from the pass's start until its save has ended
};

TPassTimes RunPass(TBenchWindow& window)
{
    TPassTimes times;
    Clock::time_point ended;
    TPassRunner& passes = window.Monitor.Passes;
    // The window's own handler is connected first, so it runs before the second one here.
    const QMetaObject::Connection atEnd =
        QObject::connect(&passes, &TPassRunner::Finished, &passes, [&] { ended = Clock::now(); }, Qt::DirectConnection);
    const QMetaObject::Connection handled = QObject::connect(
        &passes, &TPassRunner::Finished, &window,
        [&] { times.End = std::chrono::duration<double, std::milli>(Clock::now() - ended).count(); },
        Qt::QueuedConnection);
    times.Stall = MeasureTurns(
        [&] {
            window.aList.UpdateAll();
            if (!window.Execute(window.acFullExchg))
                throw std::runtime_error("the pass did not start");
        },
        [&] { return !window.SendTH() && !window.DataFileActions->Saving(); })
                      .longestMs;
    QObject::disconnect(atEnd);
    QObject::disconnect(handled);
    return times;
}

// Starts the program and waits until the window is up and its history is in (the data file is read
// beside the window).
std::unique_ptr<TBenchWindow> StartProgram()
{
    auto window = std::make_unique<TBenchWindow>(QStringList{QStringLiteral("Tavik_zuzid"), QStringLiteral("no_com")});
    window->show();
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while ((!window->DataFileActions->AtRest() || (window->aList.UpdateAll(), !window->acFullExchg->isEnabled())) &&
           Clock::now() < deadline);
    return window;
}

void MeasurePassEnd(benchmark::State& state, int pointsPerSensor)
{
    FolderFor(pointsPerSensor).Enter();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const double history = static_cast<double>(kSensors) * pointsPerSensor * sizeof(TTITPoint);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = StartProgram();
        state.ResumeTiming();
        ResetPeakMemory();
        const double before = StatusBytes("VmRSS");
        const TPassTimes first = RunPass(*window);
        const double peak = StatusBytes("VmHWM");
        const TPassTimes second = RunPass(*window);
        state.counters["end_ms"] = first.End;
        state.counters["end2_ms"] = second.End;
        state.counters["stall_ms"] = first.Stall;
        state.counters["stall2_ms"] = second.Stall;
        if (history > 0)
            state.counters["mem_x"] = (history + std::max(peak - before, 0.0)) / history;
        state.counters["history_MB"] = history / 1e6;
        state.PauseTiming();
        window->close();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_PassEnd(benchmark::State& state)
{
    MeasurePassEnd(state, static_cast<int>(state.range(0) * 1'000'000 / kSensors));
}
BENCHMARK(BM_PassEnd)->Arg(5)->Arg(20)->ArgName("Mpoints")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassEndEmptyHistory(benchmark::State& state)
{
    MeasurePassEnd(state, 0);
}
BENCHMARK(BM_PassEndEmptyHistory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
