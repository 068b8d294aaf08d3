#pragma once
// The main window's database commands: "Экспорт данных...", "Импорт данных...", "Параметры
// экспорта/импорта ..." and the automatic export after a save. Each export and import runs on
// the progress dialog's worker, off the main thread, with the operator able to stop it.
#include "app/dialogs/FProgress.h"
#include "app/files/AutoExport.h"
#include "core/Device/ImportedHistories.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IniFile;
class QWidget;
class TExchangeLog;
class TMonitor;
class TProgressThread;
class TReadingsQuery;
class TSilos;
struct Parameters;

// What the commands need of the main window.
struct TDatabaseWindow {
    QWidget* Parent = nullptr;                            // of the dialogs
    bool* Modified = nullptr;                             // readings changed since the last save
    IniFile* Placement = nullptr;                         // where the table dialog keeps its place
    std::function<std::vector<TSilos*>()> Suspensions;    // the board's, in board order
    std::function<void()> ReadingsChanged;                // the board and the detail show the readings anew
    // Required: a failure of what runs by itself, told on the unattended channel (a line of the
    // error list shown whatever its switch, the taskbar marked as an error).
    std::function<void(const QString&)> TellFailure;
    // A red line of the error list shown whatever its switch: the reasons a box or a failure line
    // points to. Without it the line goes to the log in red.
    std::function<void(const QString&)> ListFailure;
    // Runs the work once no save, load or pass uses the readings: at once when none does, never
    // when the program ends first. Without it the work runs at once.
    std::function<void(std::function<void()>)> WhenReadingsAtRest;
};

class TDatabaseActions {
public:
    TDatabaseActions(TMonitor& monitor, TDatabaseWindow window);

    // Appends every reading of the board to the table, then tells how many went and how many
    // did not; the reasons of the rows the table refused are listed (ListFailure), the first
    // few in the box too.
    void acExportExecute();
    // Reads the table's rows back into the sensors, whole or not at all, then tells how many
    // came; the readings count as changed afterwards when the sensors took them. A table lacking
    // readings the sensors hold asks (how many sensors, how many readings) before it drops them;
    // a table with rows that are no readings, a failure and a cancellation change nothing and
    // are told in a box.
    void acImportExecute();
    void acSelExportDBExecute();
    // Appends the readings the table does not hold yet (see AutoExport.h); the rows that did not
    // go are sent again by the next one, after a restart too: what is owed is kept beside the
    // data file (OwedReadings.h; only in memory without a data file). A failure or a
    // cancellation is told once, through TellFailure, with how many rows it had to send; so is a
    // kept list that cannot be read or written.
    void ExportAfterSave();

    // An export or import is running: the sensors are the worker's, so no pass may start (a
    // scheduled poll comes while the progress dialog is shown).
    bool Busy() const { return busy_; }

private:
    TProgressOutcome Run(const QString& caption, qint64 maximum, const std::function<void(TProgressThread&)>& work);
    // The operator is told how the export or import ended and how many readings went.
    void TellExport(const TProgressOutcome& outcome, qint64 maximum, const std::vector<QString>& refusals) const;
    void ListFailures(const std::vector<QString>& lines) const;
    void TellImported(qint64 taken) const;
    void TellImportStopped(const TProgressOutcome& outcome, qint64 rows) const;
    bool MayLeaveOut(const TReadingsLeftOut& leftOut, const QString& table, qint64 rows) const;
    void TellRefusedRows(const TReadingsQuery& query, const QString& table) const;
    void TellAutoExport(const TProgressOutcome& outcome, const TAutoExportResult& result) const;

    const TDatabaseWindow window_;
    Parameters& Settings;
    TExchangeLog& Log;
    bool busy_ = false;
    // What the automatic export owes, and the kept list it was read from or written to. A
    // worker reads it while the window may replace it: it is replaced, never changed.
    std::shared_ptr<const TOwedReadings> owed_;
    QString owedPath_;
};
