#pragma once
// The main window: the board of silo blocks, the sensor detail and poll history, the chart,
// the report preview, the debug log and the exchange page, every menu and action, the serial
// port and the users. Its pages, menus and actions are built by MainPages, MainMenus and
// MainActions; the work behind them is done by helpers of their own (the board host, the
// detail control, the exchange and port controls, the user control, the data file and
// database actions, the message log, the state reports, the schedule window), each given only
// the controls and callbacks it needs. The window itself is its lifecycle (FMain.cpp, start-up,
// closing, the settings file) and the wiring between those helpers (FMainActionRules.cpp,
// FMainBoard.cpp and the other FMain*.cpp files, one concern each).
#include "app/main/ActionList.h"
#include "app/main/CommandLine.h"
#include "app/main/MainActions.h"
#include "app/main/MainMenus.h"
#include "app/main/MainPages.h"
#include "app/main/Interaction.h"
#include "app/users/FPasswordDlg.h"
#include "app/settings/SettingsSections.h"
#include "app/settings/UnwrittenFile.h"
#include "base/Colour.h"
#include "base/DateTime.h"
#include "comm/CommPort.h"
#include "platform/posix/IniFile.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class TBaseSendTH;
class THardConfig;
class TMonitor;
struct Parameters;
class TDetailControl;
class TBinPanel;
class TBoardHost;
class TDataFileActions;
class TDatabaseActions;
class TExchangeControl;
class TPortControl;
class TTaskbarList;
class TUserControl;
class TMessageLog;
class TrpRunContext;
class TSilos;
class TStateReports;
class TfmMBDrive;
class TfmTimerParam;
class TPollHold;
struct TUser;

class TfmMain : public QMainWindow, public TMainActions, public TMainMenus, public TMainPages {
public:
    // monitor: the context the window works in, reportContext the one its reports build in,
    // interaction how the window and everything in it run dialogs and report unhandled
    // exceptions (all must outlive the window); arguments: the command line (the program path
    // first).
    TfmMain(TMonitor& monitor, TrpRunContext& reportContext, TInteraction& interaction,
            const QStringList& arguments, QWidget* parent = nullptr);
    ~TfmMain() override;

    // The context and the parts of it the window's code reads under their own names.
    TMonitor& Monitor;
    Parameters& Settings;
    std::unique_ptr<THardConfig>& HardConfig;
    TCommPort* const Port;             // the program's serial port, on the context's line
    TrpRunContext& ReportContext;      // where the state reports are built
    TInteraction& Interaction;         // the dialogs' runner and the unhandled exceptions' sink

    // What the window holds besides its controls.
    TDateTime LastBackup = 0;          // when the last backup was made; 0: never
    bool Modified = false;             // readings changed since the data file was loaded or saved
    TUser* CurrentUser = nullptr;      // the logged-in user (not owned)
    std::vector<std::unique_ptr<TUser>> Users;
    TBinPanel* BinPanel = nullptr;     // the board panel inside spGrid
    TfmMBDrive* MBDrive = nullptr;     // the local-block window, living for the whole run

    TActionList aList;
    // Runs an action as a menu would, but an exception from its work reaches the caller.
    bool Execute(QAction* action) { return aList.Execute(action); }

    // The helpers the window's work is done by.
    TBoardHost* Board = nullptr;                        // the silo-block frames
    TDetailControl* Detail = nullptr;                   // the sensor detail and the poll history
    std::unique_ptr<TDataFileActions> DataFileActions;  // the data file

    // The running poll pass (the runner's); at most one exists.
    TBaseSendTH* SendTH() const;
    // The current user is an administrator.
    bool IsAdmin() const;
    // Enables or disables every top-level item of the main menu.
    void EnableMainMenu(bool on);
    // The idle refresh: action states, the error list, the status panels.
    void AppEvents1Idle();
    // Opens or closes the serial port; opening first asks every other instance to let it go.
    void SetPortEnabled(bool on);
    // Runs the login until a user is accepted; false when the user gave up (the window is
    // then being closed).
    bool LoginLoop();
    // The chart page shows the history of a suspension (nullptr: none); the page is not switched.
    // Every silo-block frame calls it when its focused cell changes.
    void ShowSiloGraph(TSilos* silos);
    // The schedule window (fmTimerParam); it lives as long as this window.
    TfmTimerParam* ScheduleWindow() const { return FTimerParam; }

    // The window is closing because the login was refused or the window was closed.
    bool IsClosing() const { return FClosing; }
    // Closes the window as asked from outside (the system ends the session): without any
    // question, a pass under way stopped and ended first, unsaved readings saved to the data
    // file (to a rescue file when it cannot take them), every setting written. closed runs once
    // the window has closed: at once, or when a save or load under way has ended and what
    // follows it is done. A repeated request changes nothing.
    void CloseFromOutside(std::function<void()> closed);
    // Returns once the log lines the window has taken in are in the debug log file, which is
    // written behind the window.
    void FlushDebugLog();

protected:
    // Makes the hardware tree anew with the counts read from the settings file.
    virtual void RebuildHardConfig(const THardwareCounts& counts);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FMain.cpp: making and destroying the window, its pages.
    void FormCreate(const QStringList& arguments);
    void FormDestroy();
    void acCloseExecute();
    void acMainViewExecute();
    void acGraphViewExecute();
    void acDebugExecute();
    void pcMainChange(int index);
    bool spGridMouseWheel(QEvent* event);
    void ApplyGraphSettings();

    // FMainLog.cpp: the log lines and the unhandled exceptions reach the message log.
    void ConnectLog();
    void WMExchangeLog(const QString& text, TColor colour, bool lineFailed);
    // A red line of a failed line, told at once whatever the error list's switch.
    void TellLineFailure(const std::string& text);
    // What no handler caught: in a message box when the operator asked for the work, else as a
    // failed line that marks the taskbar as an error.
    void TellFailure(const QString& text, TFailureChannel channel);
    // A failure of what runs by itself, told now: a failed line that marks the taskbar.
    void TellUnattendedFailure(const QString& text);

    // FMainActionRules.cpp: what each action does and when it is enabled.
    void InstallActions();
    bool ExchangeReady() const;
    bool ExchangeIdle() const;   // no pass (nor one waiting), no database work: only the port may stand in the way
    bool PortIsOpen() const { return Port->Enable(); }
    void InstallUserMenu();
    void InstallDetail();
    void ConnectDialogs();

    // FMainStartup.cpp: the first showing (run by the first showEvent): settings, start-up
    // sequence, login, then the rest.
    void FirstShowing();
    void FormStorage1RestorePlacement();
    void FormShow();

    // FMainClosing.cpp: closing waits for the readings to come to rest and for a save it makes,
    // so it answers later: answer hears whether the window may close.
    void FormCloseQuery(std::function<void(bool allowed)> answer);
    void CloseAnswered(bool allowed);
    void CloseWithoutQuestions(std::function<void()> done);
    void OfferRescueAtClosing(const std::function<void(bool allowed)>& answer);
    // Before the readings in memory are dropped or replaced, once they are at rest: unsaved ones
    // are saved, without a question with "autosave", else on the operator's Yes (No lets them
    // go); then go runs. When they were to be saved and are not (the save failed and was told,
    // was declined or got no file), stay runs instead.
    void SaveBeforeDropping(std::function<void()> go, std::function<void()> stay);
    // The same, and when they stay unsaved the operator is told that what he asked for, named
    // by refused, is not done.
    void ReadingsMayGo(const QString& refused, std::function<void()> go);
    // Starts the save of the readings as the menu's would (the one after it waits for it).
    void SaveUnsavedReadings();
    void CloseFromLogin();

    // FMainWriting.cpp: the settings with the schedule plan, and the layout, written where a
    // failure can still be told; what could not be written is kept beside its file.
    bool WriteAtClosing();
    QString WriteSettings();   // what the operator is told; empty when written
    QString WriteLayout();     // the same
    void TellUnreadableSettings();

    // FMainSettings.cpp: the settings file.
    void RestoreMainPlacement();
    void SaveMainPlacement();
    void LoadSettings();
    void FormStorage1SavePlacement(std::vector<std::string>& refused);
    void acExecProcExecute();
    TfmPasswordDlg::TMemory PasswordDlgMemory();

    // FMainIdle.cpp
    void AppEvents1Activate();
    void AppEvents1Hint(const QString& hint);
    void RefreshAirTempPanels();

    // FMainConfiguration.cpp: the configuration dialogs.
    void ConnectConfigurationDialogs();
    void acHardCnfgExecute();
    void ConfigureHardware();
    void acTITParamExecute();

    // FMainSchedule.cpp: the schedule window, its plan, the next scheduled poll, and the poll
    // that falls due (WM_SCHEDULED_EXCHANGE), held while a dialog that may replace the tree or
    // the readings, or that sends commands changing what the line answers, is open (PollHold.h).
    void CreateScheduleWindow();
    void WMScheduledExchange();
    void ReleaseScheduleWindow();
    void LoadSchedule();
    QString NextScheduledPollText() const;

    // FMainBoard.cpp: the board, the passes, the data file and the database.
    void InstallBoard();
    void ClearBoard();
    // The board rebuilt over the tree; the readings reloaded from the data file only when the
    // tree is a new one, so that readings still held stay (and stay unsaved) otherwise.
    void RebuildConfiguration(bool treeReplaced = true);
    void RepaintBoard();   // the detail tree and every frame of the board
    void ExchangeOneBlock(int index);
    // Starts a pass over the suspensions choose gives once the readings are at rest (at once, or
    // when a save under way has ended). chosen: the action the operator chose, which a failure
    // then is told as; none for a scheduled poll, whose failure goes to the error list.
    void StartPass(std::function<std::vector<TSilos*>()> choose, QAction* chosen);
    // Runs work once the readings are at rest; run later, its failure is told as the chosen
    // action's own (DataFileActions.h).
    void WhenReadingsAtRest(QAction* chosen, std::function<void()> work);
    void ExchangeFinished();
    void acOpenCnfExecute();
    void acSaveCnfExecute();

    // FMainReports.cpp: the state reports and their preview.
    void InstallReports();
    void RebuildStateReport();

    // The other helpers.
    TExchangeControl* Exchange = nullptr;
    TPortControl* PortControl = nullptr;
    TUserControl* UserControl = nullptr;
    std::unique_ptr<TTaskbarList> Taskbar;   // the window's taskbar button
    std::unique_ptr<TDatabaseActions> DatabaseActions;
    std::unique_ptr<TMessageLog> MessageLog;
    TStateReports* Reports = nullptr;
    TfmTimerParam* FTimerParam = nullptr;   // this window's schedule window (fmTimerParam)
    std::unique_ptr<TPollHold> PollHold;     // scheduled polls held while a dialog is open

    std::unique_ptr<IniFile> FormStorage1;   // the settings file
    TUnwrittenFiles UnwrittenFiles;          // what the settings file or the layout could not take
    TCommandLine FCommandLine;
    bool AutoSave = false;             // "autosave" was given
    int Tag = 1;                       // the widest log line drawn so far, in pixels
    TExceptionSink FOuterExceptionSink;   // put back when the window goes
    int FLoadedStages = 0;             // how many groups of settings the last load read whole
    bool FFirstShowingDone = false;
    bool FClosing = false;
    bool FClosingFromOutside = false;
    std::function<void()> FClosedFromOutside;   // told once the window has closed
    bool FCloseAsked = false;          // a closing is being answered
    bool FCloseAgreed = false;         // it was allowed: the next close event is accepted
    bool FInCloseEvent = false;
    bool FPassWaiting = false;         // a pass waits for the readings to come to rest
    bool FScheduledPoll = false;       // a scheduled poll runs "Полный обмен"
    bool FEnding = false;              // the window is being destroyed
};
