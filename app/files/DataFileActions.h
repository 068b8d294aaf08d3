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
//
// The save after a pass runs on a thread of its own (TDataFileSaver) while the window goes on;
// everything that would change the readings or replace the tree first waits for it (WaitForSave).
#include "app/files/DataFileSaver.h"
#include "core/DataFile/DataFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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
    TVStatusPanelPro* PathPanel = nullptr;     // shows the data file's path
    bool* Modified = nullptr;                  // readings changed since the last load or save
    std::function<void()> RebuildHistory;      // the poll history after the readings changed
    std::function<void()> ExportAfterSave;     // the database export after a save
    std::function<std::vector<TSilos*>()> Suspensions;   // the board's suspensions
    // A line of the error list shown whatever its switch, the taskbar marked as an error: the
    // readings are not where the operator expects them, and he may not be watching.
    std::function<void(const QString&)> TellUnsaved;
};

class TDataFileActions {
public:
    // The readings of the context's tree, in the file its settings name.
    TDataFileActions(TMonitor& monitor, TDataFileWindow window);

    // The tree takes exactly the readings of Settings.DataFile (every sensor the file does not
    // name is left empty; none when it does not exist; the status bar shows the path), rebuilds
    // the poll history, and marks the readings saved. Rescued readings taken back and not yet
    // saved go with the tree, so their files are no longer to be removed. Gives how the load ended.
    TDataFileLoad LoadDataFile();
    // A load of the file at path that stopped part-way is told in a box: why, what was read, and
    // that the file is not written over until the operator decides; nothing for any other end.
    void TellPartialLoad(const QString& path, const TDataFileLoad& load) const;
    // Rescued readings taken back have left memory unsaved (another data file, an import): their
    // files stay, to be offered again at the next start.
    void KeepRescueFiles();
    // Writes the readings to path; the readings count as saved when path is the main data file
    // (or there is none). Raises Exception when the file cannot be written. interactive: the
    // operator asked for it, so a partly read file may be written over once the operator agrees;
    // otherwise such a file is left alone and false returned.
    bool SaveDataFile(const QString& path, bool interactive);
    // The save after a pass, to the data file, written on the saver's thread. The readings count
    // as saved from its start, so that a change made while it runs stays unsaved; a save that
    // fails marks them unsaved again. A failure, a partly read file left alone, or no data file
    // at all is told through TellUnsaved.
    void SaveAfterPass();
    // The same to path (the data file, or another when there is none).
    void StartSave(const QString& path);
    // A save under way is waited for, with a line saying so, and taken in as SaveEnded does.
    void WaitForSave();
    // Takes in a save that has ended (the saver's Ended leads here): the export follows, or the
    // failure is told through TellUnsaved. Nothing when no save was under way.
    void SaveEnded();
    bool Saving() const { return saver_.Running(); }
    // The operator's save: a failure is told in a message box. True when the file was written.
    bool SaveForOperator(const QString& path);
    // The program ends with nobody to ask: unsaved readings go to the data file, or, when it
    // cannot take them, to a rescue file; both told through TellUnsaved.
    void SaveAtEnding();
    // Writes the readings to a rescue file in the program's folder (else the home folder) and
    // tells where; raises Exception when no folder takes it.
    QString WriteRescueFile();
    // At start: offers to take back the readings of earlier endings that went to rescue files.
    // Taken, they are unsaved readings, and their files go once the data file holds them.
    void OfferRescuedReadings();

    void acOpenDATExecute();
    void acSaveDATExecute();
    void acSaveAsDATExecute();
    void acClearRetroExecute();

    // The file that was read only in part, while it is still the one it was.
    const QString& PartlyReadFile() const { return partlyRead_; }

private:
    bool MayOverwrite(const QString& path, bool interactive);
    // Writes the readings to path once a save under way has ended and MayOverwrite allows, and
    // takes in what follows (Saved). A failure to write goes to fail with its reason (false
    // returned, as when the file was left alone), or is raised when there is no fail.
    bool Save(const QString& path, bool interactive, const std::function<void(const QString&)>& fail);
    void Saved(const QString& path, bool markSaved);
    void TakeSave();
    void ForgetRescued();

    const TDataFileWindow window_;
    Parameters& Settings;
    std::unique_ptr<THardConfig>& HardConfig;
    TExchangeLog& Log;
    QString partlyRead_;
    QStringList rescued_;   // rescue files taken back, not yet in the data file
    QString savingPath_;
    TDataFileSaver saver_;   // last: a save under way ends before the rest goes
};

// The data file's dialogs: "Файлы данных" (*.dxml), then every file.
QString AskDataFile(QWidget* parent, bool forSaving);
