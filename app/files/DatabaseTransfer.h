#pragma once
// The export's work on the database dialog's worker: every reading of the board's suspensions
// appended to the readings table. It runs on the worker's thread (opening its own connection
// there) and stops with EAbort at the next row once the operator has cancelled. The import's is
// TImportedHistories.
#include "comm/ExchangeLog.h"

#include <QString>

#include <vector>

class IRowProgress;
class TSilos;

// The suspensions in their order with repeats left out: a suspension shown in two cells of the
// board is exported once.
std::vector<TSilos*> UniqueSuspensions(const std::vector<TSilos*>& suspensions);
// The points of every sensor of the suspensions: the rows an export writes.
qint64 CountPoints(const std::vector<TSilos*>& suspensions);

// Appends one row per point; nothing is deleted first, so exporting twice writes the rows twice.
// Raises Exception when the table cannot be opened or the database fails as a whole; a row
// refused for a fault of its own is a red log line, and its line is added to `refusals` (when
// given), also when the export ends early.
void ExportArchiveToDB(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
                       IRowProgress* progress, const ExchangeLogSink& log, std::vector<QString>* refusals = nullptr);
