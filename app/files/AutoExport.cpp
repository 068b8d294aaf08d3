#include "app/files/AutoExport.h"

#include "app/files/DatabaseTransfer.h"
#include "base/Exception.h"
#include "core/DB/DBConnection.h"
#include "core/DB/DatabaseFailure.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Silos.h"
#include "core/ExchangeLog.h"
#include "core/TITPoint.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace {

// The newest FixTime of every sensor the table holds readings of. A row of a time no poll can
// have is none: NaN, or a text SQLite keeps in the float column, would be the largest and send
// the whole history again; a time beyond the year 9999 would hold back every reading to come.
// Such values (texts in SQLite, NaN in PostgreSQL) compare above every number.
std::map<TSensorKey, double> NewestExported(const QString& connectionString, const QString& table)
{
    CheckTableName(table);
    TDBConnection connection(connectionString);
    QSqlQuery query(connection.Database());
    if (!query.exec(QStringLiteral("SELECT SilosName, DevAddr, DevNo, TIT, MAX(FixTime) FROM %1 "
                                   "WHERE FixTime >= %2 AND FixTime < %3 GROUP BY SilosName, DevAddr, DevNo, TIT")
                        .arg(table)
                        .arg(kFirstPollTime, 0, 'f', 0)
                        .arg(kPollTimeEnd, 0, 'f', 0)))
        throw Exception(FailureText(ReadFailure(connection.Driver(), query.lastError(), table), query.lastError().text())
                            .toStdString());
    std::map<TSensorKey, double> newest;
    while (query.next())
        newest[{query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt()}] =
            query.value(4).toDouble();
    return newest;
}

TSensorKey SensorOf(const TReadingRow& row)
{
    return {row.SilosName, row.DevAddr, row.DevNo, row.TIT};
}

TSensorTime SensorTime(const TReadingRow& row)
{
    return {row.SilosName, row.DevAddr, row.DevNo, row.TIT, row.FixTime};
}

// Every sensor of the suspensions, as the table names it.
std::vector<TSensorKey> BoardSensors(const std::vector<TSilos*>& suspensions)
{
    std::vector<TSensorKey> sensors;
    for (const TSilos* silos : suspensions)
        for (int i = 0; i < silos->TITCount(); ++i)
            sensors.emplace_back(silos->GetName(), silos->GetMBAddr() + 1, silos->No() + 1, i + 1);
    return sensors;
}

// Each sensor's rows still to write, in time order: the points newer than the table's newest,
// and the points owed by earlier exports.
std::vector<TReadingRow> PendingRows(const std::vector<TSilos*>& suspensions,
                                     const std::map<TSensorKey, double>& newest, const std::set<TSensorTime>& owed)
{
    std::vector<TReadingRow> pending;
    for (const TSilos* silos : suspensions) {
        TReadingRow row;
        row.SilosName = silos->GetName();
        row.DevAddr = silos->GetMBAddr() + 1;
        row.DevNo = silos->No() + 1;
        for (int i = 0; i < silos->TITCount(); ++i) {
            row.TIT = i + 1;
            const auto found = newest.find(SensorOf(row));
            for (const TTITPoint& point : silos->GetTIT(i)->Points()) {
                row.FixTime = point.Time;
                row.Val = point.Value;
                if (found != newest.end() && point.Time <= found->second && !owed.count(SensorTime(row)))
                    continue;
                pending.push_back(row);
            }
        }
    }
    return pending;
}

// Forgets what was owed for a sensor: the export that read the table knows it afresh.
void ForgetSensor(TOwedReadings& owed, const TSensorKey& sensor)
{
    owed.Newest.erase(sensor);
    const auto& [name, addr, no, tit] = sensor;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    owed.Unsent.erase(owed.Unsent.lower_bound({name, addr, no, tit, -kInfinity}),
                      owed.Unsent.upper_bound({name, addr, no, tit, kInfinity}));
}

// What the next export owes once the first `settled` pending rows are done with, the refused
// ones among them not in the table: each board sensor's newest row, as the table had it and
// moved on by the rows that went, and the rows that did not go and lie behind it. What was owed
// for sensors off the board stays owed.
TOwedReadings StillOwed(const TOwedReadings& owed, const std::vector<TSensorKey>& board,
                        const std::map<TSensorKey, double>& newest, const std::vector<TReadingRow>& pending,
                        size_t settled, const std::set<TSensorTime>& refused)
{
    TOwedReadings next = owed;
    for (const TSensorKey& sensor : board) {
        ForgetSensor(next, sensor);
        if (const auto found = newest.find(sensor); found != newest.end())
            next.Newest[sensor] = found->second;
    }
    std::vector<const TReadingRow*> unsent;
    for (size_t i = 0; i < pending.size(); ++i) {
        const TReadingRow& row = pending[i];
        if (i >= settled || refused.count(SensorTime(row))) {
            unsent.push_back(&row);
            continue;
        }
        auto [place, added] = next.Newest.try_emplace(SensorOf(row), row.FixTime);
        if (!added)
            place->second = std::max(place->second, row.FixTime);
    }
    for (const TReadingRow* row : unsent)
        if (const auto found = next.Newest.find(SensorOf(*row)); found != next.Newest.end() && row->FixTime <= found->second)
            next.Unsent.insert(SensorTime(*row));
    return next;
}

// How far the rows got: the table settled the first ones it was handed (none when it did not
// open), the refused ones among them not written.
void Settle(const TReadingsTable* rows, const TOwedReadings& owed, const std::vector<TSensorKey>& board,
            const std::map<TSensorKey, double>& newest, const std::vector<TReadingRow>& pending,
            TAutoExportResult& result)
{
    std::set<TSensorTime> refused;
    if (rows) {
        result.Written = rows->RowsWritten();
        for (const TReadingsTable::TRefusal& refusal : rows->RefusedRows()) {
            refused.insert(SensorTime(refusal.Row));
            result.Refusals.push_back(refusal.Told);
        }
    }
    const size_t settled = rows ? size_t(rows->RowsSettled()) : 0;
    result.Owed = StillOwed(owed, board, newest, pending, settled, refused);
}

} // namespace

void ExportNewReadings(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
    const TOwedReadings& owed, TAutoExportResult& result, IRowProgress* progress,
    const std::function<void(qint64)>& onMaximum, const ExchangeLogSink& log)
{
    result = {};
    result.Owed = owed;
    const std::vector<TSilos*> unique = UniqueSuspensions(suspensions);
    std::map<TSensorKey, double> newest;
    try {
        newest = NewestExported(connectionString, table);
    } catch (const Exception&) {
        // What it had to send, as far as the export knows what the table holds.
        result.Pending = qint64(PendingRows(unique, owed.Newest, owed.Unsent).size());
        throw;
    }
    const std::vector<TReadingRow> pending = PendingRows(unique, newest, owed.Unsent);
    const std::vector<TSensorKey> board = BoardSensors(unique);
    result.Pending = qint64(pending.size());
    if (onMaximum)
        onMaximum(result.Pending);
    std::optional<TReadingsTable> rows;
    try {
        rows.emplace(connectionString, table, progress, log);
        for (const TReadingRow& row : pending)
            rows->Append(row);
        rows->Commit();
    } catch (const Exception&) {   // a failure, or a cancellation (EAbort) with the rows counted committed
        Settle(rows ? &*rows : nullptr, owed, board, newest, pending, result);
        throw;
    }
    Settle(&*rows, owed, board, newest, pending, result);
}
