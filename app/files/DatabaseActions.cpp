#include "app/files/DatabaseActions.h"

#include "app/dialogs/FSelectTable.h"
#include "app/dialogs/ProgressThread.h"
#include "app/files/DatabaseTransfer.h"
#include "app/main/ModalRunner.h"
#include "base/Exception.h"
#include "core/DB/ReadingsQuery.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/ImportedHistories.h"
#include "core/Device/Silos.h"
#include "core/Monitor.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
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

// The table is read and the sensors' new histories made on the worker, the sensors only read
// meanwhile; they take them together once the worker has ended and the operator has agreed to
// what they would drop. A failure or a cancellation changes nothing, and so does a table with
// rows that are no readings.
void TDatabaseActions::acImportExecute()
{
    const std::vector<TSilos*> suspensions = window_.Suspensions();
    const QString connection = Settings.DBConnection;
    const QString table = Settings.DBTable;
    const int averagePeriod = Settings.AveragePeriod;
    // Written by the worker, read once it has ended.
    qint64 rows = -1;   // the table's rows once counted
    std::optional<TReadingsQuery> query;
    std::shared_ptr<TImportedHistories> imported;
    TReadingsLeftOut leftOut;
    const TProgressOutcome outcome = Run(kImportCaption, 0, [&](TProgressThread& worker) {
        worker.LeaveErrorToCaller();   // told in the box
        query.emplace(connection, table, &worker, [&rows, &worker](qint64 counted) {
            rows = counted;
            worker.SetMaximum(counted);
        });
        if (query->RefusedCount() > 0 || query->RowCount() == 0)
            return;
        imported = std::make_shared<TImportedHistories>(suspensions, *query, averagePeriod, &worker);
        leftOut = imported->LeftOut();
    });
    if (!outcome.Completed)
        return TellImportStopped(outcome, rows);
    if (query->RefusedCount() > 0)
        return TellRefusedRows(*query, table);
    const qint64 tableRows = query->RowCount();
    query.reset();
    if (!imported)
        return TellImported(0);
    if (leftOut.Readings > 0 && !MayLeaveOut(leftOut, table, tableRows))
        return;
    // Not under a save or a load of the data file: it would write or read the sensors half
    // taken.
    const auto takeIn = [this, imported] {
        imported->TakeIn();
        *window_.Modified = true;
        if (window_.ReadingsChanged)
            window_.ReadingsChanged();
        TellImported(imported->Rows());
    };
    if (window_.WhenReadingsAtRest)
        window_.WhenReadingsAtRest(takeIn);
    else
        takeIn();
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

void TDatabaseActions::TellImported(qint64 taken) const
{
    AskUser(window_.Parent, QMessageBox::Information,
            QStringLiteral("Импорт завершён: из базы данных загружено показаний: %1.").arg(taken));
}

// Stopped before the sensors took anything: before the table's rows were counted, the
// connection or the count failed.
void TDatabaseActions::TellImportStopped(const TProgressOutcome& outcome, qint64 rows) const
{
    const QString unchanged = QStringLiteral("\nАрхив не изменён.");
    QString text;
    if (!outcome.Error.isEmpty() && rows < 0)
        text = QStringLiteral("Импорт не выполнен: %1").arg(outcome.Error);
    else if (!outcome.Error.isEmpty())
        text = QStringLiteral("Импорт прерван ошибкой: %1").arg(outcome.Error);
    else if (rows < 0)
        text = QStringLiteral("Импорт прерван до чтения таблицы.");
    else
        text = QStringLiteral("Импорт прерван: прочитано строк таблицы: %1 из %2.").arg(outcome.Rows).arg(rows);
    AskUser(window_.Parent, QMessageBox::Warning, text + unchanged);
}

void TDatabaseActions::acSelExportDBExecute()
{
    ShowSelectTable(Settings, window_.Placement, window_.Parent);
}

namespace {

// The kept list of another data file or table: what it owes this table, nothing when it is owed
// to another (no promise for this one), nothing when it cannot be read, which unreadable then
// tells.
TOwedReadings ReadKeptList(const QString& keptPath, const QByteArray& target, QString& unreadable)
{
    TOwedReadings owed;
    if (!keptPath.isEmpty()) {
        try {
            TOwedReadings kept = ReadOwedReadings(keptPath);
            if (kept.Target == target)
                owed = std::move(kept);
        } catch (const Exception& e) {
            unreadable = kOwedList + QStringLiteral(" не прочитан: %1. Выгружаются показания новее последних в таблице.")
                                         .arg(QString::fromUtf8(e.what()));
        }
    }
    owed.Target = target;
    return owed;
}

// Writes the list when it changed or has no file yet; returns why it could not be written (it
// is kept in memory for the rest of the run then), empty when it was.
QString WriteKeptList(const QString& keptPath, const TOwedReadings& before, const TOwedReadings& owed)
{
    if (keptPath.isEmpty() || (owed == before && QFileInfo::exists(keptPath)))
        return {};
    try {
        WriteOwedReadings(keptPath, owed);
    } catch (const Exception& e) {
        return kOwedList + QStringLiteral(" не записан: %1. До конца работы программы он хранится в памяти.")
                               .arg(QString::fromUtf8(e.what()));
    }
    return {};
}

} // namespace

// The kept list is read and written on the worker too, beside the export.
void TDatabaseActions::ExportAfterSave()
{
    const std::vector<TSilos*> suspensions = window_.Suspensions();
    const QString connection = Settings.DBConnection;
    const QString table = Settings.DBTable;
    const QString keptPath = Settings.DataFile.isEmpty() ? QString() : OwedReadingsPath(Settings.DataFile);
    const QByteArray target = OwedTarget(connection, table);
    // What this run owes the table; for another data file or table the kept list tells.
    std::shared_ptr<const TOwedReadings> owed;
    if (keptPath == owedPath_ && owed_ && owed_->Target == target)
        owed = owed_;
    const ExchangeLogSink log;   // the refusals are listed below, each once
    // Written by the worker, read once it has ended.
    TAutoExportResult result;
    std::shared_ptr<const TOwedReadings> owedNext;
    QString unreadable, unwritable;
    const TProgressOutcome outcome = Run(kExportCaption, 0, [&](TProgressThread& worker) {
        worker.LeaveErrorToCaller();   // told below, with the count
        if (!owed)
            owed = std::make_shared<const TOwedReadings>(ReadKeptList(keptPath, target, unreadable));
        std::exception_ptr failure;
        try {
            ExportNewReadings(suspensions, connection, table, *owed, result, &worker,
                [&worker](qint64 rows) { worker.SetMaximum(rows); }, log);
        } catch (...) {   // a failure or a cancellation: what it left owed is kept all the same
            failure = std::current_exception();
        }
        owedNext = std::make_shared<const TOwedReadings>(std::move(result.Owed));
        unwritable = WriteKeptList(keptPath, *owed, *owedNext);
        if (failure)
            std::rethrow_exception(failure);
    });
    if (owedNext) {
        owedPath_ = keptPath;
        owed_ = owedNext;
    }
    if (!unreadable.isEmpty())
        window_.TellFailure(unreadable);
    TellAutoExport(outcome, result);
    if (!unwritable.isEmpty())
        window_.TellFailure(unwritable);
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
