#include "core/DB/ReadingsTable.h"

#include "base/Exception.h"
#include "base/FormatDateTime.h"
#include "core/DB/DatabaseFailure.h"
#include "core/DB/PostgresCopy.h"
#include "core/DB/RowProgress.h"
#include "core/DB/SqliteInsert.h"
#include "core/ExchangeLog.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Rows per transaction: large enough that committing costs nothing per row, small enough that
// a long export does not hold one huge transaction.
constexpr int kRowsPerTransaction = 100000;
// Rows per COPY: enough that the round trip costs nothing per row, few enough that a batch
// written again row by row after a refusal stays quick.
constexpr size_t kRowsPerBatch = 4096;

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(message.toStdString());
}

} // namespace

TReadingsTable::TReadingsTable(const QString& connectionString, const QString& table, IRowProgress* progress,
                               ExchangeLogSink log)
    : connection_((CheckTableName(table), connectionString)),   // the name is checked before anything opens
      progress_(progress),
      log_(std::move(log))
{
    const QString driver = connection_.Driver();
    // SQLite and PostgreSQL take the rows in transactions. PostgreSQL gives up a whole
    // transaction after one failing statement, so there a batch, and a row written alone, gets
    // a savepoint to fall back to. Other drivers commit each row by itself, as the table did
    // without transactions.
    useTransactions_ = (driver == u"QSQLITE" || driver == u"QPSQL") && connection_.Database().driver()->hasFeature(QSqlDriver::Transactions);
    rowSavepoints_ = useTransactions_ && driver == u"QPSQL";
    // Qt SQL binds and converts every value of every row; the drivers' own interfaces do not.
    if (driver == u"QSQLITE") {
        if (auto* db = static_cast<sqlite3*>(connection_.NativeHandle("sqlite3*"))) {
            sqlite_ = std::make_unique<TSqliteInsert>(db, table);
            return;
        }
    }
    insert_ = QSqlQuery(connection_.Database());
    if (!insert_.prepare(QStringLiteral("INSERT INTO %1 (SilosName, DevAddr, DevNo, TIT, FixTime, Val) "
                                        "VALUES (?, ?, ?, ?, ?, ?)")
                             .arg(table)))
        Fail(FailureText(WholeFailure(QtDriverFailure(driver, insert_.lastError())), insert_.lastError().text()));
    if (rowSavepoints_) {
        // Qt names the handle's type by the structure behind libpq's typedef.
        void* pg = connection_.NativeHandle("pg_conn*");
        if (!pg)
            pg = connection_.NativeHandle("PGconn*");
        if (pg)
            postgres_ = std::make_unique<TPostgresCopy>(static_cast<PGconn*>(pg), table);
    }
}

TReadingsTable::~TReadingsTable()
{
    RollBack();
}

void TReadingsTable::Begin()
{
    if (!useTransactions_ || inTransaction_)
        return;
    if (!connection_.Database().transaction())
        FailWhole(connection_.Database().lastError());
    inTransaction_ = true;
}

void TReadingsTable::Append(const TReadingRow& row)
{
    Begin();
    if (postgres_) {
        if (Cancelled()) {
            pending_.clear();
            Abort();
        }
        pending_.push_back(row);
        if (pending_.size() >= kRowsPerBatch)
            Flush();
    } else {
        WriteRow(row);
    }
    if (inTransaction_ && rowsInTransaction_ >= kRowsPerTransaction)
        CommitTransaction();
}

void TReadingsTable::Commit()
{
    Flush();
    CommitTransaction();
}

// The rows counted stay: they are committed before the export ends as cancelled. A failing
// commit ends it as the failure it is instead, its rows no longer counted.
void TReadingsTable::Abort()
{
    CommitTransaction();
    throw EAbort();
}

void TReadingsTable::CommitTransaction()
{
    if (!inTransaction_)
        return;
    if (!connection_.Database().commit())
        FailWhole(connection_.Database().lastError());
    inTransaction_ = false;
    // The rows committed are kept whatever fails next: none of them is rolled back.
    rowsInTransaction_ = 0;
    settledAtCommit_ = rowsSettled_;
}

void TReadingsTable::CountRow()
{
    ++rowsWritten_;
    ++rowsInTransaction_;
    ++rowsSettled_;
    if (!inTransaction_)
        settledAtCommit_ = rowsSettled_;   // a row without a transaction is committed by itself
    AdvanceRow(progress_);
}

// The reading's time tells apart the lines of one sensor's rows refused for one reason.
void TReadingsTable::Refuse(const TReadingRow& row, const QString& reason)
{
    const QString told =
        FailureText(QStringLiteral("База данных не приняла показание \"%1\" %2-%3, датчик %4, %5")
                        .arg(row.SilosName, QString::number(row.DevAddr), QString::number(row.DevNo),
                             QString::number(row.TIT),
                             QString::fromStdString(FormatDateTime("dd.mm.yyyy hh:nn:ss", row.FixTime))),
                    reason);
    refused_.push_back({row, told});
    ++rowsSettled_;
    if (!inTransaction_)
        settledAtCommit_ = rowsSettled_;
    PostExchangeLog(log_, told, kLogError);
}

void TReadingsTable::FailWhole(const QSqlError& error)
{
    // Qt tells a transaction that failed on a lost connection as a failed transaction only.
    if (postgres_ && postgres_->ConnectionLost())
        FailWhole(PostgresFailure(error.nativeErrorCode(), true), error.text());
    FailWhole(QtDriverFailure(connection_.Driver(), error), error.text());
}

// Every further row would fail as this one did: the export ends, with nothing half-written.
void TReadingsTable::FailWhole(const QString& sentence, const QString& reason)
{
    pending_.clear();
    RollBack();
    Fail(FailureText(WholeFailure(sentence), reason));
}

// The rows since the last commit are gone (the connection may be gone too: the rollback's own
// failure changes nothing).
void TReadingsTable::RollBack()
{
    if (!useTransactions_)
        return;
    if (inTransaction_) {
        inTransaction_ = false;
        connection_.Database().rollback();
    }
    const qint64 lost = rowsInTransaction_;
    rowsInTransaction_ = 0;
    rowsWritten_ -= lost;
    rowsSettled_ = settledAtCommit_;
    if (lost > 0 && progress_)
        progress_->TakeBackRows(lost);
}

bool TReadingsTable::Cancelled() const
{
    return progress_ && progress_->IsCancelled();
}

void TReadingsTable::Flush()
{
    if (pending_.empty())
        return;
    std::vector<TReadingRow> rows;
    rows.swap(pending_);
    if (Cancelled())
        Abort();
    CopyRows(rows);
}

// The rows go in one COPY within a savepoint. A refused batch is split in halves and each half
// tried again, down to single rows, so that only the rows the database refuses are left out.
void TReadingsTable::CopyRows(std::span<const TReadingRow> rows)
{
    if (rows.size() == 1) {
        WriteRow(rows.front());
        return;
    }
    Postgres("SAVEPOINT tz_batch");
    QString reason;
    if (!postgres_->Copy(rows, reason)) {
        const QString whole = postgres_->LastFailure();
        if (!whole.isEmpty())
            FailWhole(whole, reason);
        Postgres("ROLLBACK TO SAVEPOINT tz_batch");
        Postgres("RELEASE SAVEPOINT tz_batch");
        const size_t half = rows.size() / 2;
        CopyRows(rows.first(half));
        CopyRows(rows.subspan(half));
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        CountRow();
        if (Cancelled()) {
            KeepOnly(rows, i + 1);
            Abort();
        }
    }
    Postgres("RELEASE SAVEPOINT tz_batch");
}

// A cancellation seen inside a batch: the batch goes again without the rows after the last one
// counted. The rows were taken a moment ago, so their refusal now is a failure of the database:
// the transaction is rolled back and its rows no longer counted.
void TReadingsTable::KeepOnly(std::span<const TReadingRow> rows, size_t count)
{
    if (count < rows.size()) {
        Postgres("ROLLBACK TO SAVEPOINT tz_batch");
        QString reason;
        if (!postgres_->Copy(rows.first(count), reason))
            FailWhole(postgres_->LastFailure(), reason);
    }
    Postgres("RELEASE SAVEPOINT tz_batch");
}

void TReadingsTable::Postgres(const char* statement)
{
    QString reason;
    if (!postgres_->Exec(statement, reason))
        FailWhole(postgres_->LastFailure(), reason);
}

void TReadingsTable::WriteRow(const TReadingRow& row)
{
    QString reason;
    if (sqlite_) {
        int code = 0;
        if (sqlite_->Insert(row, reason, code))
            CountRow();
        else if (const QString whole = SqliteFailure(code); !whole.isEmpty())
            FailWhole(whole, reason);
        else
            Refuse(row, reason);
    } else if (InsertWithQt(row, reason)) {
        CountRow();
    } else if (const QString whole = QtDriverFailure(connection_.Driver(), insert_.lastError()); !whole.isEmpty()) {
        FailWhole(whole, reason);
    } else {
        Refuse(row, reason);
    }
    if (Cancelled())
        Abort();
}

void TReadingsTable::Savepoint(const char* statement)
{
    if (!rowSavepoints_)
        return;
    QSqlQuery query(connection_.Database());
    if (!query.exec(QString::fromLatin1(statement)))
        FailWhole(query.lastError());
}

bool TReadingsTable::InsertWithQt(const TReadingRow& row, QString& reason)
{
    Savepoint("SAVEPOINT tz_row");
    // Bound values stay bound between executions; a sensor's rows share the first four.
    if (!sensorBound_ || row.SilosName != boundName_ || row.DevAddr != boundAddr_ || row.DevNo != boundNo_ ||
        row.TIT != boundTIT_) {
        insert_.bindValue(0, row.SilosName);
        insert_.bindValue(1, row.DevAddr);
        insert_.bindValue(2, row.DevNo);
        insert_.bindValue(3, row.TIT);
        boundName_ = row.SilosName;
        boundAddr_ = row.DevAddr;
        boundNo_ = row.DevNo;
        boundTIT_ = row.TIT;
        sensorBound_ = true;
    }
    insert_.bindValue(4, row.FixTime);
    insert_.bindValue(5, row.Val);
    if (!insert_.exec()) {
        reason = insert_.lastError().text();
        Savepoint("ROLLBACK TO SAVEPOINT tz_row");
        return false;
    }
    Savepoint("RELEASE SAVEPOINT tz_row");
    return true;
}

void CreateReadingsTable(TDBConnection& connection, const QString& table)
{
    CheckTableName(table);
    QSqlQuery query(connection.Database());
    if (!query.exec(QStringLiteral("CREATE TABLE %1 ( SilosName   varchar(30) NOT NULL, DevAddr     int NOT NULL, "
                                   "DevNo       int NOT NULL, TIT         int NOT NULL, FixTime     float NOT NULL, "
                                   "Val         float NOT NULL)")
                        .arg(table)))
        Fail(FailureText(QStringLiteral("база данных отказала в создании таблицы"), query.lastError().text()));
}

qint64 CountReadings(TDBConnection& connection, const QString& table)
{
    CheckTableName(table);
    QSqlQuery query(connection.Database());
    if (!query.exec(QStringLiteral("select Count(*) from %1").arg(table)) || !query.next())
        Fail(FailureText(ReadFailure(connection.Driver(), query.lastError(), table), query.lastError().text()));
    return query.value(0).toLongLong();
}
