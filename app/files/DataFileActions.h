#pragma once
// Opening and saving the data file of readings from the main window: the file at
// Settings.DataFile is read at every rebuild of the board and written after every pass, from the
// menu and at closing; "Открыть данные...", "Сохранить данные", "Сохранить  данные как..." and
// "Очистить архив".
//
// Faults of plain saving kept out:
// - A data file that could be read only in part still holds readings that were not read. It is
//   written over only with the operator's word ("Сохранить данные" asks); the save after a pass
//   leaves it alone and says so in red, so that no reading is lost without a question.
// - "Сохранить  данные как..." to another file does not make the main data file up to date: the
//   readings stay marked unsaved (closing still offers to save them there), and a line says so.
// - A save that fails is told: to the operator in a message box when he asked for it, in the
//   error list (always shown, the taskbar marked) when it ran by itself. Readings that cannot
//   reach the data file when the program ends go to a rescue file (RescuedReadings.h).
// - A rescue file goes only once a save that began after its readings were taken back has
//   written the data file: an earlier save does not hold them.
// - One copy of the program per data file (DataFileHold.h): a data file another running copy
//   holds is told at start and neither read nor written; the readings of this copy's passes stay
//   in memory and go to a rescue file at the end. "Открыть данные..." and saving onto a file
//   another copy holds are refused.
//
// Every load and save, writing a rescue file and taking rescued readings back run on the data
// file's thread (TDataFileThread) while the window goes on answering; whatever needs the readings
// at rest waits for that work through WhenIdle, the status bar saying so, and what follows the
// work is handed over as a function that runs when its end arrives.
#include "app/detail/HistoryRows.h"
#include "app/files/DataFileHold.h"
#include "app/files/DataFileThread.h"
#include "core/DataFile/DataFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TExchangeLog;
class THardConfig;
class TMonitor;
class TSilos;
class TVStatusPanelPro;
struct Parameters;

// What the actions need of the main window.
struct TDataFileWindow {
    QWidget* Parent = nullptr;                 // of the file dialogs and questions
    TVStatusPanelPro* PathPanel = nullptr;     // shows the data file's path, or the work under way
    bool* Modified = nullptr;                  // readings changed since the last load or save
    std::function<void()> RebuildHistory;      // the poll history after the readings changed
    std::function<void()> ExportAfterSave;     // the database export after a save
    std::function<std::vector<TSilos*>()> Suspensions;   // the board's suspensions
    // A line of the error list shown whatever its switch, the taskbar marked as an error: the
    // readings are not where the operator expects them, and he may not be watching.
    std::function<void(const QString&)> TellUnsaved;
    std::function<bool()> PassRunning;         // a pass writes the readings now
    // Scheduled polls wait while the token lives (a question that may change the readings is open).
    std::function<std::shared_ptr<void>()> HoldPolls;
    // The poll history emptied while a file is read into the sensors: nothing may show or report
    // readings read in part; LoadEnded rebuilds it.
    std::function<void()> EmptyHistory;
    // The poll history after readings were read in on the data file's thread (a load, rescued
    // readings taken back): its rows are built there, from the board's suspensions as they were
    // when the work started, and taken in here instead of RebuildHistory, which over a year's
    // history would hold the window. Without it, RebuildHistory runs.
    std::function<void(THistoryRows rows)> TakeHistory;
};

class TDataFileActions {
public:
    // Whether a save wrote its file, and why not when writing failed (empty when it was left
    // alone or declined).
    using TSaveEnded = std::function<void(bool written, const QString& failure)>;

    // The readings of the context's tree, in the file its settings name.
    TDataFileActions(TMonitor& monitor, TDataFileWindow window);

    // Runs next once the readings are at rest (no work on the data file's thread, no pass): at
    // once when they are, else when they come to rest, the status bar meanwhile saying what it
    // waits for.
    void WhenIdle(std::function<void()> next);
    // The readings are at rest: what WhenIdle is given runs at once.
    bool AtRest() const { return thread_.AtRest(); }
    // A pass has ended (and its save, if any, started): what waited for it may run.
    void PassEnded() { thread_.RunWaiting(); }
    // The window has closed: nothing that waits, or is handed over later, runs.
    void Stop() { thread_.Stop(); }
    // Work on the data file's thread is under way: a save or rescue file (Saving) or a load
    // (Loading).
    bool Busy() const { return thread_.Busy(); }
    bool Saving() const { return Busy() && !loading_; }
    bool Loading() const { return Busy() && loading_; }

    // Once the readings are at rest, the tree takes exactly the readings of Settings.DataFile
    // (every sensor the file does not name is left empty; none when it does not exist), read on
    // the data file's thread, the status bar showing how far; LoadEnded takes the result in.
    // Rescued readings taken back and not yet saved go with the tree, so their files are no
    // longer to be removed. A load that stops part-way is told in a box when it ends.
    void LoadDataFile();
    // Rescued readings taken back have left memory unsaved (another data file, an import): their
    // files stay, to be offered again at the next start.
    void KeepRescueFiles();
    // The save after a pass, to the data file. A failure, a partly read file left alone, or no
    // data file at all is told through TellUnsaved.
    void SaveAfterPass();
    // The same to path (the data file, or another when there is none).
    void StartSave(const QString& path);
    // The operator's save: a failure is told in a message box.
    void SaveForOperator(const QString& path);
    // The program ends with nobody to ask: unsaved readings go to the data file, or, when it
    // cannot take them, to a rescue file; both told through TellUnsaved; then done.
    void SaveAtEnding(std::function<void()> done);
    // Writes the readings to a rescue file in the program's folder (else the home folder) and
    // tells where; done hears its path, or why no folder took it.
    void WriteRescueFile(std::function<void(const QString& path, const QString& failure)> done);
    // At start: offers to take back the readings of earlier endings that went to rescue files.
    // Taken, they are unsaved readings, and their files go once the data file holds them.
    void OfferRescuedReadings();

    void acOpenDATExecute();
    void acSaveDATExecute();
    void acSaveAsDATExecute();
    void acClearRetroExecute();

    // The file that was read only in part, while it is still the one it was.
    const QString& PartlyReadFile() const { return partlyRead_; }
    // The data file was not read: another copy of the program held it when it was to be. It is
    // not written until it is read (its readings would be lost).
    bool DataFileUnread() const;

private:
    // The poll history's rows, made on the data file's thread for the suspensions the board had
    // when the work started.
    struct THistoryBeside {
        std::vector<TSilos*> Suspensions;
        std::optional<THistoryRows> Rows;
    };
    // What a work that reads readings in builds the history into: none without TakeHistory.
    std::shared_ptr<THistoryBeside> HistoryBeside() const;
    // Called by the work once the readings are in.
    static void BuildHistory(const std::shared_ptr<THistoryBeside>& history);
    // At the work's end: the rows it built taken in, or the history rebuilt when it built none.
    void HistoryChanged(const std::shared_ptr<THistoryBeside>& history);
    bool MayOverwrite(const QString& path, bool interactive);
    // Writes the readings to path on the data file's thread once they are at rest and
    // MayOverwrite allows, and no other copy of the program holds it. The readings count as saved
    // from its start when path is the main data file (or none is set, or it was left unread), so
    // that a change made meanwhile stays unsaved; a failure marks them unsaved again. Saved
    // follows a file written; then ended.
    void Save(const QString& path, bool interactive, TSaveEnded ended);
    void Write(const QString& path, const TSaveEnded& ended);
    void Saved(const QString& path, const QStringList& rescuedBefore);
    // Reads workPath_ into the tree on the data file's thread; the readings are at rest.
    void StartLoad();
    // The end of the load: the one place that takes its result in.
    void LoadEnded(const TDataFileLoad& load, const std::shared_ptr<THistoryBeside>& history = nullptr);
    // A load of the file at path that stopped part-way is told in a box, scheduled polls held
    // meanwhile: why, what was read, and that the file is not written over until the operator
    // decides; nothing for any other end.
    void TellPartialLoad(const QString& path, const TDataFileLoad& load) const;
    void ShowLoadProgress(int percent);
    // The data file is held by another copy (`holder`, who): left unread, the sensors empty, and
    // told in a box, scheduled polls held meanwhile.
    void LeaveUnread(const QString& holder);
    // The status bar: the data file's path, or that something waits for the work under way.
    void ShowState();
    void RescueAtEnding(const QString& why, const std::function<void()>& done);
    void TakeBack(const QStringList& files);
    // Removes the rescue files of rescuedBefore still waiting for the data file.
    void ForgetRescued(const QStringList& rescuedBefore);

    const TDataFileWindow window_;
    Parameters& Settings;
    std::unique_ptr<THardConfig>& HardConfig;
    TExchangeLog& Log;
    QString partlyRead_;
    QString unread_;      // the data file left unread as another copy held it
    QString unreadWhy_;   // why, for the refusals to write it
    QStringList rescued_;   // rescue files taken back, not yet in the data file
    QString workPath_;      // the file the work under way reads or writes
    QString waitText_;      // what the status bar says while something waits for that work
    bool loading_ = false;
    TDataFileHold hold_;
    TDataFileThread thread_;   // last: work under way ends before the rest goes
};

// The data file's dialogs: "Файлы данных" (*.dxml), then every file.
QString AskDataFile(QWidget* parent, bool forSaving);
