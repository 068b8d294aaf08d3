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

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

const QString kExportCaption = QStringLiteral("Экспорт архивных данных");
const QString kImportCaption = QStringLiteral("Импорт архивных данных");
// The refusals a box quotes; the rest are in the error list only.
constexpr size_t kBoxedRefusals = 5;
const QString kOwedList = QStringLiteral("Список показаний, ещё не выгруженных автоматическим экспортом,");

} // namespace

TDatabaseActions::TDatabaseActions(TMonitor& monitor, TDatabaseWindow window)
    : window_(std::move(window)), Settings(monitor.Settings), Log(monitor.Log)
{
}

// The refused rows are told once, where the box points, and not as red lines the error list's
// switch may hide.
void TDatabaseActions::acExportExecute()
{
    const std::vector<TSilos*> suspensions = UniqueSuspensions(window_.Suspensions());
    const QString connection = Settings.DBConnection;
    const QString table = Settings.DBTable;
    const qint64 points = CountPoints(suspensions);
    std::vector<QString> refusals;
    const TProgressOutcome outcome = Run(kExportCaption, points,
        [&](TProgressThread& worker) { ExportArchiveToDB(suspensions, connection, table, &worker, {}, &refusals); });
    ListFailures(refusals);
    TellExport(outcome, points, refusals);
}

// The table is read whole before any sensor changes, so a failure or a cancellation while
// reading leaves every history as it was. A table with rows that are no readings changes
// nothing; one that lacks readings the sensors hold would drop them, which the operator is asked
// about first.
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
    TReadingsLeftOut leftOut;
    bool touched = false;
    const TProgressOutcome outcome = Run(kImportCaption, rows, [&](TProgressThread& worker) {
        query.emplace(connection, table, &worker);
        if (query->RefusedCount() > 0 || query->RowCount() == 0)
            return;
        leftOut = ReadingsNotInTable(suspensions, *query);
        if (leftOut.Readings > 0)
            return;
        touched = true;
        TakeRows(suspensions, *query, averagePeriod);
    });
    qint64 taken = outcome.Rows;
    if (outcome.Completed && query->RefusedCount() > 0) {
        TellRefusedRows(*query, table);
        return;
    }
    if (outcome.Completed && leftOut.Readings > 0) {
        if (!MayLeaveOut(leftOut, table, query->RowCount()))
            return;
        touched = true;
        query->ForgetProgress();
        taken = TakeRows(suspensions, *query, averagePeriod);
    }
    if (touched) {
        *window_.Modified = true;
        if (window_.ReadingsChanged)
            window_.ReadingsChanged();
    }
    TellImport(outcome, rows, taken);
}

bool TDatabaseActions::MayLeaveOut(const TReadingsLeftOut& leftOut, const QString& table, qint64 rows) const
{
    return AskUser(window_.Parent, QMessageBox::Question,
               QStringLiteral("В таблице \"%1\" (строк в таблице: %2) нет части показаний архива: датчиков: %3, "
                              "показаний: %4.\nИмпорт заменит архив показаниями таблицы, и эти показания будут "
                              "удалены. Продолжить?")
                   .arg(table)
                   .arg(rows)
                   .arg(leftOut.Sensors)
                   .arg(leftOut.Readings),
               QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// Rows that are no readings would become readings of a time and value nobody measured, and the
// sensors' real ones would go: the import takes none of the table.
void TDatabaseActions::TellRefusedRows(const TReadingsQuery& query, const QString& table) const
{
    QStringList text;
    text << QStringLiteral("Импорт не выполнен: в таблице \"%1\" строк, которые не являются показаниями: %2 из %3.")
                .arg(table)
                .arg(query.RefusedCount())
                .arg(query.RowCount());
    for (const QString& row : query.RefusedRows())
        text << row;
    if (const qint64 more = query.RefusedCount() - qint64(query.RefusedRows().size()); more > 0)
        text << QStringLiteral("и ещё строк: %1").arg(more);
    text << QStringLiteral("Архив не изменён.");
    AskUser(window_.Parent, QMessageBox::Warning, text.join(QLatin1Char('\n')));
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

void TDatabaseActions::ListFailures(const std::vector<QString>& lines) const
{
    for (const QString& line : lines) {
        if (window_.ListFailure)
            window_.ListFailure(line);
        else
            Log.Post(line, kLogError);
    }
}

// A failure of the database rolls back the rows since the last commit: the count left is what
// the table keeps. Rows refused one by one make the export incomplete, not finished; the first
// reasons are in the box, all of them in the error list.
void TDatabaseActions::TellExport(const TProgressOutcome& outcome, qint64 maximum,
                                  const std::vector<QString>& refusals) const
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
    if (!refusals.empty()) {
        text += QStringLiteral("\nНе приняты базой данных (всего %1, все — в панели сообщений):").arg(refusals.size());
        for (size_t i = 0; i < std::min(refusals.size(), kBoxedRefusals); ++i)
            text += QLatin1Char('\n') + refusals[i];
    }
    AskUser(window_.Parent, QMessageBox::Warning, text);
}

// An import fails only while the table is read, before any sensor has changed.
void TDatabaseActions::TellImport(const TProgressOutcome& outcome, qint64 maximum, qint64 taken) const
{
    QString text;
    if (!outcome.Error.isEmpty())
        text = QStringLiteral("Импорт прерван ошибкой: %1\nАрхив не изменён.").arg(outcome.Error);
    else if (outcome.Completed)
        text = QStringLiteral("Импорт завершён: из базы данных загружено показаний: %1.").arg(taken);
    else
        text = QStringLiteral("Импорт прерван: из базы данных загружено показаний: %1 из %2.")
                   .arg(taken)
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
    const QString keptPath = Settings.DataFile.isEmpty() ? QString() : OwedReadingsPath(Settings.DataFile);
    const TOwedReadings owed = OwedFor(keptPath, OwedTarget(connection, table));
    const ExchangeLogSink log;   // the refusals are listed below, each once
    TAutoExportResult result;
    const TProgressOutcome outcome = Run(kExportCaption, 0, [&](TProgressThread& worker) {
        worker.LeaveErrorToCaller();   // told below, with the count
        ExportNewReadings(suspensions, connection, table, owed, result, &worker,
            [&worker](qint64 rows) { worker.SetMaximum(rows); }, log);
    });
    TellAutoExport(outcome, result);
    KeepOwed(keptPath, std::move(result.Owed));
}

// What this run owes the table, or, for another data file or table, what the kept list says;
// a list that cannot be read is told, and the export then sends what is newer than the table's
// newest rows.
const TOwedReadings& TDatabaseActions::OwedFor(const QString& keptPath, const QByteArray& target)
{
    if (keptPath == owedPath_ && owed_.Target == target)
        return owed_;
    owedPath_ = keptPath;
    owed_ = {};
    if (!keptPath.isEmpty()) {
        try {
            TOwedReadings kept = ReadOwedReadings(keptPath);
            if (kept.Target == target)   // a list owed to another table is no promise for this one
                owed_ = std::move(kept);
        } catch (const Exception& e) {
            window_.TellFailure(kOwedList + QStringLiteral(" не прочитан: %1. Выгружаются показания новее последних в таблице.")
                                                .arg(QString::fromUtf8(e.what())));
        }
    }
    owed_.Target = target;
    return owed_;
}

// A list that cannot be written is kept in memory for the rest of the run, and said so.
void TDatabaseActions::KeepOwed(const QString& keptPath, TOwedReadings owed)
{
    if (owed == owed_ && (keptPath.isEmpty() || QFileInfo::exists(keptPath)))
        return;
    owed_ = std::move(owed);
    if (keptPath.isEmpty())
        return;
    try {
        WriteOwedReadings(keptPath, owed_);
    } catch (const Exception& e) {
        window_.TellFailure(kOwedList + QStringLiteral(" не записан: %1. До конца работы программы он хранится в памяти.")
                                            .arg(QString::fromUtf8(e.what())));
    }
}

// The export ran by itself: its failure is told on the unattended channel, whatever shows the
// other red lines, with what it had to send.
void TDatabaseActions::TellAutoExport(const TProgressOutcome& outcome, const TAutoExportResult& result) const
{
    const qint64 unsent = result.Pending - result.Written;
    if (outcome.Completed && unsent <= 0) {
        Log.Post(QStringLiteral("В базу данных выгружено показаний: %1").arg(result.Written), kLogSent);
        return;
    }
    const QString head = !outcome.Error.isEmpty() ? QStringLiteral("Автоматический экспорт в базу данных прерван ошибкой")
        : !outcome.Completed ? QStringLiteral("Автоматический экспорт в базу данных прерван")
                             : QStringLiteral("Автоматический экспорт в базу данных выполнен не полностью");
    QString line = QStringLiteral("%1: выгружено показаний: %2 из %3").arg(head).arg(result.Written).arg(result.Pending);
    if (unsent > 0)
        line += QStringLiteral(", не выгружено: %1; они будут выгружены при следующем экспорте").arg(unsent);
    window_.TellFailure(line);
    ListFailures(result.Refusals);
    if (!outcome.Error.isEmpty())
        window_.TellFailure(outcome.Error);
}
