#pragma once
// The database export that follows every save of the data file when "БД автоэкспорт" is set.
// Appending every reading at each save would write the whole history into the table again and
// again; this export appends only each sensor's points newer than the newest row the table
// already holds for that sensor (one grouped query finds them all). Points deleted or edited
// after they were exported are left as the table has them. A suspension shown in two cells is
// exported once.
//
// Rows that did not reach the table (refused, rolled back, or not reached after a failure or a
// cancellation) would lie behind the newest row once later rows went: the export hands them
// back, and the next one sends them again besides the newer points, so that a failed export
// leaves the next one starting where the last whole one ended.
#include "comm/ExchangeLog.h"

#include <QString>

#include <functional>
#include <set>
#include <tuple>
#include <vector>

class IRowProgress;
class TSilos;

// One row by its sensor and time: display name, block + 1, suspension + 1, sensor + 1, FixTime.
using TSensorTime = std::tuple<QString, int, int, int, double>;

// How far an automatic export got.
struct TAutoExportResult {
    qint64 Pending = 0;               // the rows it was to append
    qint64 Written = 0;               // the rows the table took
    std::set<TSensorTime> Unsent;     // the rows that did not reach it
};

// Appends the new points of the suspensions' sensors, and those of `retry` still held.
// onMaximum is told their number before the first is written; the progress is advanced for
// each, and a cancellation stops the export at the next row (EAbort). Raises Exception when the
// table cannot be read or opened, or the database fails as a whole; a row refused for a fault of
// its own is reported in red to the log and the export goes on. The result is filled in either
// way (before anything is sent, every row of `retry` stays unsent).
void ExportNewReadings(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
    const std::set<TSensorTime>& retry, TAutoExportResult& result, IRowProgress* progress = nullptr,
    const std::function<void(qint64)>& onMaximum = {}, const ExchangeLogSink& log = {});
