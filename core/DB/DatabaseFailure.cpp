#include "core/DB/DatabaseFailure.h"

#include <QSqlError>

#include <sqlite3.h>

namespace {

// What a refusal means: a fault of the row, or what failed of the whole database.
enum class TFault {
    Row,
    Refused,   // the database as a whole, for a cause not told apart
    FileReadOnly,
    DiskFull,
    NotADatabase,
    Busy,
    FileIO,
    NoConnection,
    NoAccess,
    NoTable,
    ServerDiskFull,
    ReadOnly,
};

// Each failure's sentence; empty for a fault of the row.
QString Sentence(TFault fault)
{
    switch (fault) {
    case TFault::Row: return {};
    case TFault::Refused: return QStringLiteral("база данных не принимает запись");
    case TFault::FileReadOnly: return QStringLiteral("файл базы данных недоступен для записи");
    case TFault::DiskFull: return QStringLiteral("на диске нет места для базы данных");
    case TFault::NotADatabase: return QStringLiteral("файл не является базой данных или повреждён");
    case TFault::Busy: return QStringLiteral("база данных занята другой программой");
    case TFault::FileIO: return QStringLiteral("ошибка чтения или записи файла базы данных");
    case TFault::NoConnection: return QStringLiteral("нет связи с базой данных");
    case TFault::NoAccess: return QStringLiteral("нет доступа к таблице");
    case TFault::NoTable: return QStringLiteral("в базе данных нет такой таблицы");
    case TFault::ServerDiskFull: return QStringLiteral("на диске сервера базы данных нет места");
    case TFault::ReadOnly: return QStringLiteral("база данных открыта только для чтения");
    }
    return {};
}

TFault SqliteFault(int code)
{
    switch (code & 0xFF) {   // the primary code: extended codes keep it in their low octet
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return TFault::Row;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return TFault::FileReadOnly;
    case SQLITE_FULL:
        return TFault::DiskFull;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return TFault::NotADatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TFault::Busy;
    case SQLITE_IOERR:
        return TFault::FileIO;
    default:
        return TFault::Refused;
    }
}

// SQLite has no code of its own for a missing table: only its reason tells.
bool SqliteMissingTable(int code, const QString& reason)
{
    return (code & 0xFF) == SQLITE_ERROR && reason.startsWith(u"no such table");
}

TFault PostgresFault(const QString& sqlState, bool connectionLost)
{
    if (connectionLost || sqlState.startsWith(u"08") || sqlState.startsWith(u"57"))
        return TFault::NoConnection;
    if (sqlState.startsWith(u"22") || sqlState.startsWith(u"23"))
        return TFault::Row;
    if (sqlState == u"42501")
        return TFault::NoAccess;
    if (sqlState == u"42P01")
        return TFault::NoTable;
    if (sqlState == u"53100")
        return TFault::ServerDiskFull;
    if (sqlState == u"25006")
        return TFault::ReadOnly;
    return TFault::Refused;
}

// Row for the drivers whose codes are not known.
TFault QtDriverFault(const QString& driver, const QSqlError& error)
{
    if (driver == u"QSQLITE") {
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number);
        return number ? SqliteFault(code) : TFault::Refused;
    }
    if (driver == u"QPSQL")
        return PostgresFault(error.nativeErrorCode(), error.type() == QSqlError::ConnectionError);
    return TFault::Row;
}

// What a failed read is told by: the table, access to it or the connection, and SQLite's faults
// of the file; Refused (the table not read) for any other.
TFault ReadFault(const QString& driver, const QSqlError& error)
{
    const bool sqlite = driver == u"QSQLITE";
    if (sqlite && SqliteMissingTable(error.nativeErrorCode().toInt(), error.databaseText()))
        return TFault::NoTable;
    const TFault fault = QtDriverFault(driver, error);
    const bool told = sqlite ? fault != TFault::Row
                             : fault == TFault::NoTable || fault == TFault::NoAccess || fault == TFault::NoConnection;
    return told ? fault : TFault::Refused;
}

} // namespace

QString SqliteFailure(int code)
{
    return Sentence(SqliteFault(code));
}

QString SqlitePrepareFailure(int code, const QString& reason)
{
    return SqliteMissingTable(code, reason) ? Sentence(TFault::NoTable) : WholeFailure(SqliteFailure(code));
}

QString PostgresFailure(const QString& sqlState, bool connectionLost)
{
    return Sentence(PostgresFault(sqlState, connectionLost));
}

QString QtDriverFailure(const QString& driver, const QSqlError& error)
{
    return Sentence(QtDriverFault(driver, error));
}

QString WholeFailure(const QString& sentence)
{
    return sentence.isEmpty() ? Sentence(TFault::Refused) : sentence;
}

QString ReadFailure(const QString& driver, const QSqlError& error, const QString& table)
{
    const TFault fault = ReadFault(driver, error);
    return fault == TFault::Refused ? QStringLiteral("не удалось прочитать таблицу \"%1\"").arg(table) : Sentence(fault);
}

QString ConnectionFailure(const QString& reason)
{
    return Sentence(TFault::NoConnection) + QStringLiteral(": ") + reason;
}

QString FailureText(const QString& sentence, const QString& reason)
{
    return sentence + QStringLiteral(": ") + reason.simplified();
}
