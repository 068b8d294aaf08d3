#pragma once
// The two works of the database dialog's worker: every reading of the board's suspensions
// appended to the readings table, and the table's rows (read by TReadingsQuery) taken back into
// the sensors' histories.
// Both run on the worker's thread (each opens its own connection there) and stop with EAbort at
// the next row once the operator has cancelled.
#include "comm/ExchangeLog.h"

#include <QString>

#include <vector>

class IRowProgress;
class TReadingsQuery;
class TSilos;

// The suspensions in their order with repeats left out: a suspension shown in two cells of the
// board is exported and imported once.
std::vector<TSilos*> UniqueSuspensions(const std::vector<TSilos*>& suspensions);
// The points of every sensor of the suspensions: the rows an export writes.
qint64 CountPoints(const std::vector<TSilos*>& suspensions);

// Appends one row per point; nothing is deleted first, so exporting twice writes the rows twice.
// Raises Exception when the table cannot be opened or the database fails as a whole; a row
// refused for a fault of its own is a red log line, and its line is added to `refusals` (when
// given), also when the export ends early.
void ExportArchiveToDB(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
                       IRowProgress* progress, const ExchangeLogSink& log, std::vector<QString>* refusals = nullptr);
// The readings an import would drop: the sensors' points at times (within kSamePointSpan) for
// which the table holds no row of that sensor, and how many sensors hold them.
struct TReadingsLeftOut {
    int Sensors = 0;
    qint64 Readings = 0;
};
TReadingsLeftOut ReadingsNotInTable(const std::vector<TSilos*>& suspensions, const TReadingsQuery& query);
// Every sensor takes exactly the table's rows for it (a sensor without rows is left without
// points); returns how many rows they took. Stops with EAbort at the next row once the operator
// has cancelled.
qint64 TakeRows(const std::vector<TSilos*>& suspensions, const TReadingsQuery& query, int averagePeriod);
