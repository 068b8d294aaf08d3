#pragma once
// The program as the operator meets it, for the benchmarks of the window's turns: the main window
// made as main() makes it, with "no_com" or on a serial port, in a program folder of its own
// (settings, layout, no-port replies and the history's data file), shown, its data file read
// beside it. Questions are declined and dialogs closed at once, except the progress window of a
// database export or import, which runs as the operator sees it.
#include "app/main/FMain.h"
#include "app/main/Interaction.h"
#include "bench/datafile_stall/StallHistories.h"
#include "core/Monitor.h"
#include "report/runtime/RunContext.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

class QDialog;

// Declines every question and dialog; a progress window is shown and run, onProgress hearing of
// it first.
class TBenchModal : public TModalRunner {
public:
    int Exec(QDialog& dialog) override;
    QMessageBox::StandardButton Ask(QWidget*, QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) override
    {
        return QMessageBox::No;
    }

    std::function<void(QDialog& progress)> onProgress;
};

// The readings table the settings name: none, the history's own (written once), or an empty one
// in the program's folder.
enum class TBenchTable { None, History, Empty };

// The serial port the program polls on: none ("no_com", the replies of nocom.log), or the link
// "COM<number>" in its folder, which whoever simulates the line makes.
struct TBenchPort {
    int Number = 0;
    bool operator==(const TBenchPort&) const = default;
};

// The program's folder, made afresh for each start: the history's data file is linked into it
// (a save replaces the link, never the file written once).
class TBenchFolder {
public:
    TBenchFolder(const THistory& history, TBenchTable table, TBenchPort port);
    // The program started next works in this folder.
    void Enter() const;
    QString Path() const { return home_.path(); }

private:
    QTemporaryDir home_;
};

// What the window is made with, made before it and gone after it.
class TBenchContexts {
protected:
    TBenchContexts(const THistory& history, TBenchTable table, TBenchPort port);

public:
    TBenchModal Modal;
    // The program's folder.
    QString Home() const { return OwnFolder.Path(); }

protected:
    TBenchFolder OwnFolder;
    TMonitor OwnMonitor;
    TrpRunContext OwnReportContext;
    TInteraction OwnInteraction;
};

class TBenchWindow : public TBenchContexts, public TfmMain {
public:
    explicit TBenchWindow(const THistory& history, TBenchTable table = TBenchTable::None, TBenchPort port = {});

    const THistory History;
    const TBenchTable Table;
    const TBenchPort Port;
    int Passes = 0;   // passes run since the start

    // The window is up, its data file read and taken in, a pass may start.
    bool Settled();
    // Shows the window and waits until it has settled.
    void ShowAndSettle();
};

// The window of the last start, closed when another is started.
struct TRunningProgram {
    std::unique_ptr<TBenchWindow> Window;
    // Starts the program on the history (not yet shown), closing the one before first.
    TBenchWindow& Start(const THistory& history, TBenchTable table = TBenchTable::None, TBenchPort port = {});
    // The program on the history, shown and settled: the one running, or a new one.
    TBenchWindow& Settled(const THistory& history, TBenchTable table = TBenchTable::None);
    void Close();
};
TRunningProgram& Program();

// The memory the process holds, in octets, from /proc/self/status ("VmRSS", "VmHWM").
double StatusBytes(const char* key);
// Gives freed memory back to the system and starts the peak of the resident memory anew, so that
// each repetition measures from the same ground.
void ResetPeakMemory();
