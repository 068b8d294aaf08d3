// "Экспорт данных..." and "Импорт данных..." in the main window as the program makes it, started
// with "no_com" on its demonstration board (72 sensors) over a data file of 5,041,296 readings
// (70,018 per sensor), into and out of a SQLite table:
// - "start_ms": the longest the window's event loop goes without a turn from the command until
//   the progress dialog runs (goal: at most 200);
// - "stall_ms": the same from the command until the box that ends it (the import's readings
//   taken into the sensors included);
// - "work_s": the time that took;
// - "mem_MB": the most the resident memory grew over it, as the window's turns saw it.
// The baseline "...EmptyHistory" runs the same command over the same board without readings:
// what the command's start costs whatever the history. Quote the medians of
// --benchmark_repetitions=5.
#include "app/dialogs/FProgress.h"
#include "app/files/DatabaseTransfer.h"
#include "app/files/DataFileActions.h"
#include "app/main/FMain.h"
#include "app/main/Interaction.h"
#include "bench/datafile_stall/LoopTurns.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "core/Monitor.h"
#include "report/runtime/RunContext.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPointsPerSensor = 70'018;
const QString kTable = QStringLiteral("Readings");

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the progress dialog, declining every other (the backup offer at start), and answers every
// box: "Нет" where there is a choice, else "OK". Notes when the progress dialog begins to run.
class TAnsweringModal : public TModalRunner {
public:
    int Exec(QDialog& dialog) override
    {
        if (!dynamic_cast<TfmProgress*>(&dialog))
            return QDialog::Rejected;
        if (dialogShown == Clock::time_point())
            dialogShown = Clock::now();
        return dialog.exec();
    }
    QMessageBox::StandardButton Ask(QWidget*, QMessageBox::Icon, const QString&,
                                    QMessageBox::StandardButtons buttons) override
    {
        return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    Clock::time_point dialogShown;
};

class TOwnContexts {
protected:
    TOwnContexts() { OwnInteraction.SetModalRunner(&OwnModal); }

    TMonitor OwnMonitor;
    TrpRunContext OwnReportContext;
    TAnsweringModal OwnModal;
    TInteraction OwnInteraction;
};

// The main window with contexts of its own made before it and gone after it.
class TBenchWindow : private TOwnContexts, public TfmMain {
public:
    explicit TBenchWindow() : TfmMain(OwnMonitor, OwnReportContext, OwnInteraction, {"Tavik_zuzid", "no_com"}) {}
    TAnsweringModal& Modal() { return OwnModal; }
};

// Starts the program and waits until its data file is in.
std::unique_ptr<TBenchWindow> StartProgram()
{
    auto window = std::make_unique<TBenchWindow>();
    window->show();
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (!window->DataFileActions->AtRest() && Clock::now() < deadline);
    return window;
}

// The program's folder: the demonstration board the first start writes, its data file holding
// `points` readings per sensor, and a SQLite file whose table holds them all.
class TProgramFolder {
public:
    explicit TProgramFolder(int points)
    {
        qputenv("TAVIK_ZUZID_HOME", home_.path().toUtf8());
        QDir().mkpath(home_.filePath(QStringLiteral("run")));
        qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("run")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
        connection_ = "Provider=SQLite;Data Source=" + home_.filePath(QStringLiteral("readings.db"));
        auto window = StartProgram();
        THardConfig& tree = *window->HardConfig;
        const TDateTime first = Now() - points / 24.0;
        std::vector<TSilos*> all;
        for (int b = 0; b < tree.MBCount(); ++b)
            for (int s = 0; s < tree.SilosPerMB(); ++s) {
                TSilos* silos = tree.GetMB(b)->GetSilos(s);
                all.push_back(silos);
                for (int t = 0; t < silos->TITCount(); ++t) {
                    std::vector<TTITPoint> history(static_cast<size_t>(points));
                    for (int i = 0; i < points; ++i) {
                        history[size_t(i)].SetTime(first + i / 24.0);
                        history[size_t(i)].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                    }
                    silos->GetTIT(t)->AssignPoints(std::move(history));
                }
            }
        SaveDataFile(tree, window->Settings.DataFile);
        TDBConnection db(connection_, TDBOpen::MayCreate);
        CreateReadingsTable(db, kTable);
        ExportArchiveToDB(all, connection_, kTable, nullptr, {});
        window->Modified = false;
        window->close();
    }
    const QString& Connection() const { return connection_; }

private:
    QTemporaryDir home_;
    QString connection_;
};

enum class TCommand { Export, Import };

void MeasureCommand(benchmark::State& state, TCommand command, int points)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TProgramFolder folder(points);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = StartProgram();
        window->Settings.DBConnection = folder.Connection();
        window->Settings.DBTable = kTable;
        TAnsweringModal& modal = window->Modal();
        modal.dialogShown = {};
        QAction* action = command == TCommand::Export ? window->acExport : window->acImport;
        state.ResumeTiming();

        double startMs = 0, stallMs = 0;
        const double before = ResidentBytes();
        double peak = before;
        Clock::time_point last;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            const double gap = Ms(now - last);
            stallMs = std::max(stallMs, gap);
            if (modal.dialogShown == Clock::time_point() || last <= modal.dialogShown)
                startMs = std::max(startMs, gap);
            last = now;
            peak = std::max(peak, ResidentBytes());
        });
        tick.start(5);
        const Clock::time_point begin = Clock::now();
        last = begin;
        if (!window->Execute(action))
            state.SkipWithError("the command did not run");
        const Clock::time_point end = Clock::now();
        stallMs = std::max(stallMs, Ms(end - last));
        tick.stop();

        state.counters["start_ms"] = startMs;
        state.counters["stall_ms"] = stallMs;
        state.counters["work_s"] = std::chrono::duration<double>(end - begin).count();
        state.counters["mem_MB"] = (peak - before) / 1e6;
        state.PauseTiming();
        window->Modified = false;
        window->close();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_ExportStart(benchmark::State& state)
{
    MeasureCommand(state, TCommand::Export, kPointsPerSensor);
}
BENCHMARK(BM_ExportStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportStartEmptyHistory(benchmark::State& state)
{
    MeasureCommand(state, TCommand::Export, 0);
}
BENCHMARK(BM_ExportStartEmptyHistory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportStart(benchmark::State& state)
{
    MeasureCommand(state, TCommand::Import, kPointsPerSensor);
}
BENCHMARK(BM_ImportStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportStartEmptyHistory(benchmark::State& state)
{
    MeasureCommand(state, TCommand::Import, 0);
}
BENCHMARK(BM_ImportStartEmptyHistory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
