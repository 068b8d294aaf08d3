/*
 * Inserts readings rows into one SQLite table through a single statement prepared in the
 * constructor and finalized in the destructor. Each Insert binds the sensor's columns only when
 * the sensor changes, binds the time and value, runs the statement once and resets it, so the
 * statement is ready for the next row while its bindings stay in place.
 */
#include "core/DB/SqliteInsert.h"

#include "base/Exception.h"
#include "core/DB/DatabaseFailure.h"

#include <sqlite3.h>

namespace {

QString LastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

TSqliteInsert::TSqliteInsert(sqlite3* db, const QString& table) : db_(db)
{
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (SilosName, DevAddr, DevNo, TIT, FixTime, Val) "
                                          "VALUES (?, ?, ?, ?, ?, ?)")
                               .arg(table)
                               .toUtf8();
    const int code = sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (code != SQLITE_OK)
        throw Exception(FailureText(SqlitePrepareFailure(code, LastError(db_)), LastError(db_)).toStdString());
}

TSqliteInsert::~TSqliteInsert()
{
    sqlite3_finalize(statement_);
}

void TSqliteInsert::BindSensor(const TReadingRow& row)
{
    if (sensorBound_ && row.SilosName == boundName_ && row.DevAddr == boundAddr_ && row.DevNo == boundNo_ &&
        row.TIT == boundTIT_)
        return;
    boundName_ = row.SilosName;
    // The new bytes are stored before the bind below, so the pointer SQLite keeps always refers to
    // this member's current buffer.
    boundNameUtf8_ = row.SilosName.toUtf8();
    boundAddr_ = row.DevAddr;
    boundNo_ = row.DevNo;
    boundTIT_ = row.TIT;
    // The text stays ours until the next bind: SQLite need not copy it.
    sqlite3_bind_text(statement_, 1, boundNameUtf8_.constData(), static_cast<int>(boundNameUtf8_.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(statement_, 2, row.DevAddr);
    sqlite3_bind_int(statement_, 3, row.DevNo);
    sqlite3_bind_int(statement_, 4, row.TIT);
    sensorBound_ = true;
}

bool TSqliteInsert::Insert(const TReadingRow& row, QString& error, int& code)
{
    BindSensor(row);
    sqlite3_bind_double(statement_, 5, row.FixTime);
    sqlite3_bind_double(statement_, 6, row.Val);
    code = sqlite3_step(statement_);
    const bool done = code == SQLITE_DONE;
    if (!done) {
        // The extended code replaces the step's result, so the caller's failure check sees the
        // finer code; code and message are read before the reset.
        code = sqlite3_extended_errcode(db_);
        error = LastError(db_);
    }
    // Runs after success and failure alike; the reset keeps the bindings, which is why BindSensor
    // can skip unchanged sensors.
    sqlite3_reset(statement_);
    return done;
}
