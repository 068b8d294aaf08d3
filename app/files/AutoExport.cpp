#include "app/files/AutoExport.h"

#include "app/files/DatabaseTransfer.h"
#include "base/Exception.h"
#include "core/DB/DBConnection.h"
#include "core/DB/DatabaseFailure.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/Silos.h"
#include "core/ExchangeLog.h"

#include <map>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

using TSensorKey = std::tuple<QString, int, int, int>;   // display name, block + 1, suspension + 1, sensor + 1

// The newest FixTime of every sensor the table holds rows of.
std::map<TSensorKey, double> NewestExported(const QString& connectionString, const QString& table)
{
    CheckTableName(table);
    TDBConnection connection(connectionString);
    QSqlQuery query(connection.Database());
    if (!query.exec(QStringLiteral("SELECT SilosName, DevAddr, DevNo, TIT, MAX(FixTime) FROM %1 "
                                   "GROUP BY SilosName, DevAddr, DevNo, TIT")
                        .arg(table)))
        throw Exception(FailureText(ReadFailure(connection.Driver(), query.lastError(), table), query.lastError().text())
                            .toStdString());
    std::map<TSensorKey, double> newest;
    while (query.next())
        newest[{query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt()}] =
            query.value(4).toDouble();
    return newest;
}

TSensorTime SensorTime(const TReadingRow& row)
{
    return {row.SilosName, row.DevAddr, row.DevNo, row.TIT, row.FixTime};
}

// Each sensor's rows still to write, in time order: the points newer than the table's newest,
// and the points of earlier exports that did not reach it.
std::vector<TReadingRow> PendingRows(const std::vector<TSilos*>& suspensions,
                                     const std::map<TSensorKey, double>& newest, const std::set<TSensorTime>& retry)
{
    std::vector<TReadingRow> pending;
    for (const TSilos* silos : UniqueSuspensions(suspensions)) {
        TReadingRow row;
        row.SilosName = silos->GetName();
        row.DevAddr = silos->GetMBAddr() + 1;
        row.DevNo = silos->No() + 1;
        for (int i = 0; i < silos->TITCount(); ++i) {
            row.TIT = i + 1;
            const auto found = newest.find({row.SilosName, row.DevAddr, row.DevNo, row.TIT});
            for (const TTITPoint& point : silos->GetTIT(i)->Points()) {
                row.FixTime = point.Time;
                row.Val = point.Value;
                if (found != newest.end() && point.Time <= found->second && !retry.count(SensorTime(row)))
                    continue;
                pending.push_back(row);
            }
        }
    }
    return pending;
}

// The rows after the settled ones did not reach the table, nor did the refused ones.
void Settle(const TReadingsTable& rows, const std::vector<TReadingRow>& pending, TAutoExportResult& result)
{
    result.Written = rows.RowsWritten();
    result.Unsent.clear();
    for (size_t i = size_t(rows.RowsSettled()); i < pending.size(); ++i)
        result.Unsent.insert(SensorTime(pending[i]));
    for (const TReadingRow& row : rows.RefusedRows())
        result.Unsent.insert(SensorTime(row));
}

} // namespace

void ExportNewReadings(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
    const std::set<TSensorTime>& retry, TAutoExportResult& result, IRowProgress* progress,
    const std::function<void(qint64)>& onMaximum, const ExchangeLogSink& log)
{
    result = {};
    result.Unsent = retry;
    const std::vector<TReadingRow> pending = PendingRows(suspensions, NewestExported(connectionString, table), retry);
    result.Pending = qint64(pending.size());
    if (onMaximum)
        onMaximum(result.Pending);
    TReadingsTable rows(connectionString, table, progress, log);
    try {
        for (const TReadingRow& row : pending)
            rows.Append(row);
        rows.Commit();
    } catch (const Exception&) {   // a failure, or a cancellation (EAbort) with the rows counted committed
        Settle(rows, pending, result);
        throw;
    }
    Settle(rows, pending, result);
}
