#include "app/files/DatabaseActions.h"

#include "app/dialogs/FSelectTable.h"
#include "app/dialogs/ProgressThread.h"
#include "app/files/DatabaseTransfer.h"
#include "app/main/ModalRunner.h"
#include "base/Exception.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsQuery.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Silos.h"
#include "core/Monitor.h"

#include <optional>

namespace {

const QString kExportCaption = QStringLiteral("Экспорт архивных данных");
const QString kImportCaption = QStringLiteral("Импорт архивных данных");

} // namespace

TDatabaseActions::TDatabaseActions(TMonitor& monitor, TDatabaseWindow window)
    : window_(std::move(window)), Settings(monitor.Settings), Log(monitor.Log)
{
}

void TDatabaseActions::acExportExecute()
{
    const std::vector<TSilos*> suspensions = UniqueSuspensions(window_.Suspensions());
    const QString connection = Settings.DBConnection;
    const QString table = Settings.DBTable;
    const ExchangeLogSink log = Log.Sink();
    const qint64 points = CountPoints(suspensions);
    const TProgressOutcome outcome = Run(kExportCaption, points,
        [&](TProgressThread& worker) { ExportArchiveToDB(suspensions, connection, table, &worker, log); });
    TellExport(outcome, points);
}

// The table is read whole before any sensor changes, so a failure or a cancellation while
// reading leaves every history as it was; a table without a row of this board would only empty
// every history, which the operator is asked about first.
void TDatabaseActions::acImportExecute()
{
    qint64 rows = 0;
    try {
        TDBConnection db(Settings.DBConnection);
        rows = CountReadings(db, Settings.DBTable);
    } catch (const Exception& e) {
        AskUser(window_.Parent, QMessageBox::Warning,
                QStringLiteral("Импорт не выполнен: %1\nАрхив не изменён.").arg(QString::fromUtf8(e.what())));
        return;
    }
    const std::vector<TSilos*> suspensions = UniqueSuspensions(window_.Suspensions());
    const QString connection = Settings.DBConnection;
    const QString table = Settings.DBTable;
    const int averagePeriod = Settings.AveragePeriod;
    std::optional<TReadingsQuery> query;
    bool foreignRows = false;
    bool touched = false;
    const TProgressOutcome outcome = Run(kImportCaption, rows, [&](TProgressThread& worker) {
        query.emplace(connection, table, &worker);
        if (query->RowCount() == 0)
            return;
        foreignRows = !HoldsRowsOf(suspensions, *query);
        if (foreignRows)
            return;
        touched = true;
        TakeRows(suspensions, *query, averagePeriod);
    });
    if (outcome.Completed && foreignRows) {
        if (AskUser(window_.Parent, QMessageBox::Question,
                    QStringLiteral("В таблице \"%1\" нет показаний ни одного датчика табло (строк в таблице: %2).\n"
                                   "Импорт удалит архив показаний всех датчиков. Продолжить?")
                        .arg(table)
                        .arg(query->RowCount()),
                    QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        touched = true;
        query->ForgetProgress();
        TakeRows(suspensions, *query, averagePeriod);
    }
    if (touched) {
        *window_.Modified = true;
        if (window_.ReadingsChanged)
            window_.ReadingsChanged();
    }
    TellImport(outcome, rows);
}

TProgressOutcome TDatabaseActions::Run(const QString& caption, qint64 maximum,
                                       const std::function<void(TProgressThread&)>& work)
{
    busy_ = true;
    struct TIdleAfter {
        bool& busy;
        ~TIdleAfter() { busy = false; }
    } idleAfter{busy_};
    TProgressOutcome outcome;
    RunUnderProgress(window_.Parent, caption, maximum, work, Log.Sink(), &outcome);
    return outcome;
}

// A failure of the database rolls back the rows since the last commit: the count left is what
// the table keeps. Rows refused one by one make the export incomplete, not finished.
void TDatabaseActions::TellExport(const TProgressOutcome& outcome, qint64 maximum) const
{
    if (outcome.Completed && outcome.Error.isEmpty() && outcome.Rows >= maximum) {
        AskUser(window_.Parent, QMessageBox::Information,
                QStringLiteral("Экспорт завершён: в базу данных выгружено показаний: %1.").arg(outcome.Rows));
        return;
    }
    const QString went = QStringLiteral("в базу данных выгружено показаний: %1 из %2").arg(outcome.Rows).arg(maximum);
    QString text;
    if (!outcome.Error.isEmpty())
        text = QStringLiteral("Экспорт прерван ошибкой: %1\nВ базу данных выгружено показаний: %2 из %3.")
                   .arg(outcome.Error)
                   .arg(outcome.Rows)
                   .arg(maximum);
    else if (!outcome.Completed)
        text = QStringLiteral("Экспорт прерван: %1.").arg(went);
    else
        text = QStringLiteral("Экспорт выполнен не полностью: %1; не приняты базой данных: %2 (причины — в панели "
                              "сообщений).")
                   .arg(went)
                   .arg(maximum - outcome.Rows);
    AskUser(window_.Parent, QMessageBox::Warning, text);
}

// An import fails only while the table is read, before any sensor has changed.
void TDatabaseActions::TellImport(const TProgressOutcome& outcome, qint64 maximum) const
{
    QString text;
    if (!outcome.Error.isEmpty())
        text = QStringLiteral("Импорт прерван ошибкой: %1\nАрхив не изменён.").arg(outcome.Error);
    else if (outcome.Completed)
        text = QStringLiteral("Импорт завершён: из базы данных загружено показаний: %1.").arg(outcome.Rows);
    else
        text = QStringLiteral("Импорт прерван: из базы данных загружено показаний: %1 из %2.")
                   .arg(outcome.Rows)
                   .arg(maximum);
    AskUser(window_.Parent, outcome.Completed ? QMessageBox::Information : QMessageBox::Warning, text);
}

void TDatabaseActions::acSelExportDBExecute()
{
    ShowSelectTable(Settings, window_.Placement, window_.Parent);
}

void TDatabaseActions::ExportAfterSave()
{
    const std::vector<TSilos*> suspensions = window_.Suspensions();
    const QString connection = Settings.DBConnection;
    const QString table = Settings.DBTable;
    // Rows left unsent belong to the table they were meant for.
    const QString target = connection + QLatin1Char('\n') + table;
    if (target != unsentTarget_) {
        unsent_.clear();
        unsentTarget_ = target;
    }
    const ExchangeLogSink log = Log.Sink();
    TAutoExportResult result;
    const TProgressOutcome outcome = Run(kExportCaption, 0, [&](TProgressThread& worker) {
        worker.LeaveErrorToCaller();   // told below, with the count
        ExportNewReadings(suspensions, connection, table, unsent_, result, &worker,
            [&worker](qint64 rows) { worker.SetMaximum(rows); }, log);
    });
    unsent_ = std::move(result.Unsent);
    TellAutoExport(outcome, result);
}

// The export ran by itself: its failure is told on the unattended channel, whatever shows the
// other red lines.
void TDatabaseActions::TellAutoExport(const TProgressOutcome& outcome, const TAutoExportResult& result) const
{
    if (outcome.Completed && unsent_.empty()) {
        Log.Post(QStringLiteral("В базу данных выгружено показаний: %1").arg(result.Written), kLogSent);
        return;
    }
    const QString head = !outcome.Error.isEmpty() ? QStringLiteral("Автоматический экспорт в базу данных прерван ошибкой")
        : !outcome.Completed ? QStringLiteral("Автоматический экспорт в базу данных прерван")
                             : QStringLiteral("Автоматический экспорт в базу данных выполнен не полностью");
    QString line = QStringLiteral("%1: выгружено показаний: %2 из %3").arg(head).arg(result.Written).arg(result.Pending);
    if (!unsent_.empty())
        line += QStringLiteral(", не выгружено: %1; они будут выгружены при следующем экспорте").arg(unsent_.size());
    window_.TellFailure(line);
    if (!outcome.Error.isEmpty())
        window_.TellFailure(outcome.Error);
}
