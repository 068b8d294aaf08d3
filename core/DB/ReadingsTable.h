#pragma once
// The readings table: one row per history point, with the columns
//   SilosName varchar(30), DevAddr int, DevNo int, TIT int, FixTime float, Val float
// (all NOT NULL, no key). The export only appends: exporting the same points twice writes them
// twice. Values always travel as data, never as statement text; the table name is checked as an
// identifier.
#include "comm/ExchangeLog.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsRow.h"

#include <QSqlQuery>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class IRowProgress;
class QSqlError;
class TPostgresCopy;
class TSqliteInsert;

// The export's target, opened on the thread that runs the export. Rows go in within
// transactions committed every 100,000 rows; PostgreSQL takes them in batches, one COPY each.
// Every row the database takes advances the progress by one; a row it refuses for a fault of
// the row itself is left out, reported as a red log line, and the export goes on. A failure of
// the database as a whole (DatabaseFailure.h) ends the export at once: the rows since the last
// commit are rolled back, taken back from the progress and from the count, and Exception
// carries the Russian sentence and the client's reason. When the operator cancels, the rows the
// progress counted are committed before EAbort leaves, and none after them; when that commit
// fails, Exception leaves instead, as for any failure of the whole database.
class TReadingsTable {
public:
    // Opens the connection and prepares the insert; raises Exception when either fails.
    // The progress (may be nullptr) is advanced for each row written; failing rows are posted to
    // the log as red lines.
    TReadingsTable(const QString& connectionString, const QString& table, IRowProgress* progress = nullptr,
                   ExchangeLogSink log = {});
    // Rows not committed by Commit() (another failure ended the work) are rolled back and taken
    // back from the progress.
    ~TReadingsTable();
    TReadingsTable(const TReadingsTable&) = delete;
    TReadingsTable& operator=(const TReadingsTable&) = delete;

    // Hands over one row (written at once, or with its batch). Raises EAbort when the operator
    // has cancelled, and Exception when the connection fails beyond one row.
    void Append(const TReadingRow& row);
    // Writes the rows handed over and commits; raises Exception when the database refuses the
    // commit, EAbort as Append does.
    void Commit();

    IRowProgress* Progress() const { return progress_; }
    const ExchangeLogSink& Log() const { return log_; }
    // The rows the database has taken (and kept: rolled-back rows are not counted).
    qint64 RowsWritten() const { return rowsWritten_; }
    // The rows handed over are done with, in their order, up to this many: each is in the table
    // or among the refused ones. The rows after them did not reach the table.
    qint64 RowsSettled() const { return settledAtCommit_; }
    // The rows refused for a fault of their own, each with the red line that told it.
    struct TRefusal {
        TReadingRow Row;
        QString Told;
    };
    const std::vector<TRefusal>& RefusedRows() const { return refused_; }

private:
    void Begin();
    void CommitTransaction();
    [[noreturn]] void Abort();
    void Flush();
    void CopyRows(std::span<const TReadingRow> rows);
    void KeepOnly(std::span<const TReadingRow> rows, size_t count);
    void Postgres(const char* statement);
    void WriteRow(const TReadingRow& row);
    bool InsertWithQt(const TReadingRow& row, QString& reason);
    void Savepoint(const char* statement);
    void CountRow();
    void Refuse(const TReadingRow& row, const QString& reason);
    [[noreturn]] void FailWhole(const QString& sentence, const QString& reason);
    [[noreturn]] void FailWhole(const QSqlError& error);
    void RollBack();
    bool Cancelled() const;

    TDBConnection connection_;
    std::unique_ptr<TSqliteInsert> sqlite_;
    std::unique_ptr<TPostgresCopy> postgres_;
    QSqlQuery insert_;
    IRowProgress* progress_;
    ExchangeLogSink log_;
    std::vector<TReadingRow> pending_;   // rows waiting for their batch
    bool useTransactions_ = false;
    bool rowSavepoints_ = false;
    bool inTransaction_ = false;
    int rowsInTransaction_ = 0;
    qint64 rowsWritten_ = 0;
    qint64 rowsSettled_ = 0;
    qint64 settledAtCommit_ = 0;
    std::vector<TRefusal> refused_;
    // The sensor whose name and numbers are bound to the Qt insert.
    bool sensorBound_ = false;
    QString boundName_;
    int boundAddr_ = 0;
    int boundNo_ = 0;
    int boundTIT_ = 0;
};

// CREATE TABLE with the columns above on that connection; raises Exception on failure.
void CreateReadingsTable(TDBConnection& connection, const QString& table);
// select Count(*) of the table; raises Exception on failure.
qint64 CountReadings(TDBConnection& connection, const QString& table);
