/*
 * Runs the benchmarked main window in a folder of its own. TBenchFolder makes a temporary run
 * folder under stall-data, hard-links the history's data file into it and writes its settings,
 * layout and reply log. TBenchContexts then points the environment at that folder and installs the
 * modal runner; only after that does TBenchWindow construct the main window. TRunningProgram holds
 * one window at a time: Start closes the previous one, Settled reuses a matching one, and Close
 * waits for data-file work before dropping it. StatusBytes and ResetPeakMemory read and reset the
 * process's memory figures through /proc.
 */
#include "bench/datafile_stall/StallProgram.h"

#include "app/dialogs/FProgress.h"
#include "app/files/DataFileActions.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <chrono>
#include <fstream>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

void WriteText(const QString& path, const std::string& text)
{
    QFile file(path);
    // Throws when the file cannot be opened or a write is short.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Beside the data files, on their file system: they are linked, not copied.
QString RunFolderTemplate()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("stall-data/run-XXXXXX"));
}

} // namespace

int TBenchModal::Exec(QDialog& dialog)
{
    // Dialogs other than the progress dialog return 0 without being shown. A progress dialog is
    // first handed to onProgress, then run modally.
    if (!dynamic_cast<TfmProgress*>(&dialog))
        return 0;
    if (onProgress)
        onProgress(dialog);
    return dialog.exec();
}

namespace {

QString TableConnection(const QDir& home, const THistory& history, TBenchTable table)
{
    // None gives no database, History the shared table written once, and Empty falls through to a
    // fresh table in the run folder.
    switch (table) {
    case TBenchTable::None:
        return {};
    case TBenchTable::History:
        return ReadingsTableOf(history);
    case TBenchTable::Empty:
        break;
    }
    const QString connection = SqliteConnection(home.filePath(QStringLiteral("db.sqlite")));
    TDBConnection db(connection, TDBOpen::MayCreate);
    CreateReadingsTable(db, kReadingsTable);
    return connection;
}

} // namespace

TBenchFolder::TBenchFolder(const THistory& history, TBenchTable table, TBenchPort port) : home_(RunFolderTemplate())
{
    const QDir home(home_.path());
    // This "run" subfolder becomes XDG_RUNTIME_DIR in Enter.
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    const QString source = DataFileOf(history);
    const QString data = home.filePath(QStringLiteral("data.dxml"));
    // A history without points leaves no data file in the folder, while the settings still name
    // data.dxml. link fails across file systems or when the target exists.
    if (!source.isEmpty() && ::link(QFile::encodeName(source).constData(), QFile::encodeName(data).constData()) != 0)
        throw std::runtime_error("cannot link " + source.toStdString());
    // The port section is written only for a port number above 0.
    const std::string portSection = port.Number > 0 ? "[TfmMain]\nPort.Number=" + std::to_string(port.Number) + "\n" : "";
    WriteText(home.filePath(QStringLiteral("Tavik_zuzid.INI")),
              portSection + SettingsText(history.Board, data, TableConnection(home, history, table)));
    WriteText(home.filePath(QStringLiteral("SiloBins.xml")), LayoutText(history.Board));
    WriteText(home.filePath(QStringLiteral("nocom.log")), NoComText(history.Board));
}

void TBenchFolder::Enter() const
{
    const QDir home(home_.path());
    // These variables are process-wide. Because TBenchContexts is built before TfmMain, the window
    // reads this folder's settings.
    qputenv("TAVIK_ZUZID_HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("run")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
}

TBenchContexts::TBenchContexts(const THistory& history, TBenchTable table, TBenchPort port)
    : OwnFolder(history, table, port)
{
    OwnFolder.Enter();
    OwnInteraction.SetModalRunner(&Modal);
}

TBenchWindow::TBenchWindow(const THistory& history, TBenchTable table, TBenchPort port)
    : TBenchContexts(history, table, port),
      TfmMain(OwnMonitor, OwnReportContext, OwnInteraction,
              port.Number > 0 ? QStringList{QStringLiteral("Tavik_zuzid")}
                              : QStringList{QStringLiteral("Tavik_zuzid"), QStringLiteral("no_com")}),
      History(history),
      Table(table),
      Port(port)
{
}

bool TBenchWindow::Settled()
{
    // UpdateAll refreshes the actions' enabled state before acFullExchg is read.
    if (!isVisible() || !DataFileActions->AtRest())
        return false;
    aList.UpdateAll();
    return acFullExchg->isEnabled();
}

void TBenchWindow::ShowAndSettle()
{
    show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!Settled()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the program did not settle in five minutes");
        // The events are pumped in slices of up to 50 ms until the window settles or the five
        // minutes run out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

TBenchWindow& TRunningProgram::Start(const THistory& history, TBenchTable table, TBenchPort port)
{
    // Close first waits for the previous window's data-file work.
    Close();
    // Keeps the application alive when the window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Window = std::make_unique<TBenchWindow>(history, table, port);
    return *Window;
}

TBenchWindow& TRunningProgram::Settled(const THistory& history, TBenchTable table)
{
    // The window is reused only for the same history and table, the default port, and while it is
    // shown; otherwise a new one is started and settled.
    if (!Window || Window->History.Board.Name != history.Board.Name ||
        Window->History.PointsPerSensor != history.PointsPerSensor || Window->Table != table ||
        Window->Port != TBenchPort{} || !Window->isVisible()) {
        Start(history, table).ShowAndSettle();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    // Unlike ShowAndSettle, this returns the window even when the deadline passes unsettled.
    while (!Window->Settled() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return *Window;
}

// Closing waits for work on the data file under way; the window then goes.
void TRunningProgram::Close()
{
    if (!Window)
        return;
    // Waits without a deadline.
    while (!Window->DataFileActions->AtRest())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Window->close();
    Window.reset();
    // Returns freed heap to the system, so later resident figures do not carry the old window.
    malloc_trim(0);
}

TRunningProgram& Program()
{
    static TRunningProgram program;
    return program;
}

double StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) * 1024;
    return 0;
}

void ResetPeakMemory()
{
    malloc_trim(0);
    // Writing 5 to clear_refs resets the process's peak resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}
