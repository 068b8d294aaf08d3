#pragma once
// The database export that follows every save of the data file when "БД автоэкспорт" is set.
// Appending every reading at each save would write the whole history into the table again and
// again; this export appends only each sensor's points newer than the newest row the table
// already holds for that sensor (one grouped query finds them all). Points deleted or edited
// after they were exported are left as the table has them. A suspension shown in two cells is
// exported once.
//
// Rows that did not reach the table (refused, rolled back, or not reached after a failure or a
// cancellation) and lie behind a row of their sensor that did would never be newer than the
// table's newest again: the export hands them back as owed (OwedReadings.h), and the next one
// sends them besides the newer points, so that a failed export leaves the next one starting
// where the last whole one ended. Owed rows newer than what the table holds need no list: the
// rule sends them anyway.
#include "app/files/OwedReadings.h"
#include "comm/ExchangeLog.h"

#include <QString>

#include <functional>
#include <vector>

class IRowProgress;
class TSilos;

// How far an automatic export got.
struct TAutoExportResult {
    qint64 Pending = 0;               // the rows it was to append
    qint64 Written = 0;               // the rows the table took
    TOwedReadings Owed;               // what the next export owes (its Target left as it was)
    std::vector<QString> Refusals;    // the rows the table refused, each as its red line tells it
};

// Appends the new points of the suspensions' sensors, and those `owed` still holds.
// onMaximum is told their number before the first is written; the progress is advanced for
// each, and a cancellation stops the export at the next row (EAbort). Raises Exception when the
// table cannot be read or opened, or the database fails as a whole; a row refused for a fault of
// its own is reported in red to the log and the export goes on. The result is filled in either
// way: when the table cannot be read, Pending counts the points newer than the times `owed`
// knows the table held, and the rows it lists, and nothing owed changes.
void ExportNewReadings(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
    const TOwedReadings& owed, TAutoExportResult& result, IRowProgress* progress = nullptr,
    const std::function<void(qint64)>& onMaximum = {}, const ExchangeLogSink& log = {});
