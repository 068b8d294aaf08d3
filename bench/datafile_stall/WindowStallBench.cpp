// The window as the operator meets it over a large history: the main window (StallProgram.h)
// started with "no_com" on a data file of 5M or 20M points (Arg "Mpoints"; 0, the baseline, the
// same board without history), each case one thing the operator does, measured by a stall probe:
// a 5 ms timer on the window's thread, whose longest gap is the longest the window goes without
// answering ("stall_ms"; goal: at most 200 in every case, at most 100 for the end of a pass).
// One function per case; a case that needs the program in a given state takes the running one
// when it is in that state, else starts it anew (untimed). Quote the medians of
// --benchmark_repetitions=5.
//
// - "StartUp": the window on the largest board (40 local blocks × 12 suspensions × 6 sensors,
//   2,880 sensors in 4 frames) from its first turn on the screen until its data file is read,
//   taken in and painted; "show_ms" is the showing before it is on the screen (settings, board,
//   login), "load_s" the time from the showing until the load's end has been taken in.
// - "FirstPass", "LaterPass": "Полный обмен" over that board, the first after the start and one
//   after another; "end_ms" from the pass's end (its thread's last signal) until the window has
//   handled it (the poll history, the board, the save started), "stall_ms" from its start until
//   the save after it has ended; for the first, "mem_x": the history's steady size plus the peak
//   resident memory over the pass and its save above the memory before it, over the steady size
//   (goal: at most 1.3).
// - "SiloClick": clicks on six silos, each a mouse press and release on the cell, 300 ms apart:
//   at 5M on a board of one local block whose 72 sensors hold 70,000 points each, at 20M on the
//   largest board.
// - "ExportStart", "ImportStart": over the same histories, "Экспорт данных..." into an empty
//   SQLite table, and "Импорт данных..." from a table holding the history, each until its
//   progress window shows ("shown_ms"), where it is cancelled at once; "stall_ms" covers the
//   whole command.
//
// The data files (and the readings tables) are written once into stall-data beside the program
// (about 440 MB for 5M points, 1.75 GB for 20M, a table of 5M readings 180 MB) and kept for later
// runs.
#include "app/board/BoardHost.h"
#include "app/board/FrameSiloBin.h"
#include "app/board/SiloBinGrid.h"
#include "app/dialogs/FProgress.h"
#include "app/files/DataFileActions.h"
#include "bench/datafile_stall/LoopTurns.h"
#include "bench/datafile_stall/StallProgram.h"
#include "core/Exchange/PassRunner.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// After the work has ended, the turns that paint what it left are measured too.
constexpr double kTailMs = 300;

int MillionPoints(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

// The history of the cases that work on one silo's points: at 5M the operator's 72 sensors of
// 70,000 points each, at 20M the largest board (6,944 points a sensor; one data file of 20M
// points is what the disk holds beside the others).
THistory SiloHistory(const benchmark::State& state)
{
    return MillionPoints(state) > 5 ? LargestBoardHistory(MillionPoints(state)) : DeepHistory(MillionPoints(state) > 0);
}

// The showing itself (the first showing's settings, board and login) runs before the window is
// on the screen, as Qt sends the show event first: it is no turn the operator waits through.
void BM_StartUp(benchmark::State& state)
{
    const THistory history = LargestBoardHistory(MillionPoints(state));
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow& window = Program().Start(history);
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        window.show();
        const double showMs = MsSince(begin);
        Clock::time_point settled;
        bool isSettled = false;
        const TTurns turns = MeasureTurns([] {},
            [&] {
                if (!isSettled && window.Settled()) {
                    isSettled = true;
                    settled = Clock::now();
                }
                return isSettled && MsSince(settled) >= kTailMs;
            });
        state.counters["stall_ms"] = turns.longestMs;
        state.counters["show_ms"] = showMs;
        state.counters["load_s"] = std::chrono::duration<double>(settled - begin).count();
    }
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
        &passes, &TPassRunner::Finished, &window, [&] { times.End = MsSince(ended); }, Qt::QueuedConnection);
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
    ++window.Passes;
    return times;
}

void BM_FirstPass(benchmark::State& state)
{
    const THistory history = LargestBoardHistory(MillionPoints(state));
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow* window = &Program().Settled(history);
        if (window->Passes > 0) {
            window = &Program().Start(history);
            window->ShowAndSettle();
        }
        state.ResumeTiming();
        ResetPeakMemory();
        const double before = StatusBytes("VmRSS");
        const TPassTimes pass = RunPass(*window);
        const double peak = StatusBytes("VmHWM");
        state.counters["end_ms"] = pass.End;
        state.counters["stall_ms"] = pass.Stall;
        if (history.Points() > 0)
            state.counters["mem_x"] = (history.Bytes() + std::max(peak - before, 0.0)) / history.Bytes();
    }
}

void BM_LaterPass(benchmark::State& state)
{
    const THistory history = LargestBoardHistory(MillionPoints(state));
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow& window = Program().Settled(history);
        if (window.Passes == 0)
            RunPass(window);
        state.ResumeTiming();
        const TPassTimes pass = RunPass(window);
        state.counters["end_ms"] = pass.End;
        state.counters["stall_ms"] = pass.Stall;
    }
}

// A press and release of the left button on the cell, as the operator's click delivers them.
void ClickCell(TSiloBinGrid& grid, int row, int col)
{
    const QPointF at = grid.CellRect(row, col).center();
    const QPointF global = grid.mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &event);
    }
}

void BM_SiloClick(benchmark::State& state)
{
    constexpr int kClicks = 6;
    constexpr int kApartMs = 300;
    const THistory history = SiloHistory(state);
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow& window = Program().Settled(history);
        TSiloBinGrid& grid = *window.Board->GetSiloBin(0)->vtTree;
        const int cols = history.Board.FrameCols;
        const int first = grid.FocusedCol() + 1;   // every click chooses another silo
        state.ResumeTiming();
        int clicks = 0;
        Clock::time_point last;
        const TTurns turns = MeasureTurns(
            [&] {
                ClickCell(grid, 0, (first + clicks++) % cols);
                last = Clock::now();
            },
            [&] {
                if (MsSince(last) < kApartMs)
                    return false;
                if (clicks == kClicks)
                    return true;
                ClickCell(grid, 0, (first + clicks++) % cols);
                last = Clock::now();
                return false;
            });
        state.counters["stall_ms"] = turns.longestMs;
    }
}

// Runs the action and cancels its progress window as soon as it shows.
void MeasureProgressStart(benchmark::State& state, TBenchTable table, QAction* TBenchWindow::*action)
{
    const THistory history = SiloHistory(state);
    for (auto _ : state) {
        state.PauseTiming();
        TBenchWindow& window = Program().Settled(history, table);
        state.ResumeTiming();
        Clock::time_point begin;
        double shownMs = -1;
        window.Modal.onProgress = [&](QDialog& dialog) {
            auto& progress = static_cast<TfmProgress&>(dialog);
            // The first turn of the window's loop under the progress window.
            QTimer::singleShot(0, &progress, [&] {
                shownMs = MsSince(begin);
                progress.btCancel->click();
            });
        };
        bool done = false;
        const TTurns turns = MeasureTurns(
            [&] {
                begin = Clock::now();
                window.Execute(window.*action);
                done = true;
            },
            [&] { return done; });
        window.Modal.onProgress = nullptr;
        if (shownMs < 0)
            throw std::runtime_error("no progress window showed");
        state.counters["stall_ms"] = turns.longestMs;
        state.counters["shown_ms"] = shownMs;
    }
}

void BM_ExportStart(benchmark::State& state)
{
    MeasureProgressStart(state, TBenchTable::Empty, &TBenchWindow::acExport);
}

void BM_ImportStart(benchmark::State& state)
{
    MeasureProgressStart(state, TBenchTable::History, &TBenchWindow::acImport);
}

// Each case at 0 (the baseline), 5M and 20M points, one start or pass per repetition.
void WindowCase(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("Mpoints")->Arg(0)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_StartUp)->Apply(WindowCase);
BENCHMARK(BM_FirstPass)->Apply(WindowCase);
BENCHMARK(BM_LaterPass)->Apply(WindowCase);
BENCHMARK(BM_SiloClick)->Apply(WindowCase);
BENCHMARK(BM_ExportStart)->Apply(WindowCase);
BENCHMARK(BM_ImportStart)->Apply(WindowCase);

} // namespace
