#include "core/DB/DatabaseFailure.h"

#include <QSqlError>

#include <sqlite3.h>

QString SqliteFailure(int code)
{
    switch (code & 0xFF) {   // the primary code: extended codes keep it in their low octet
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return {};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return QStringLiteral("файл базы данных недоступен для записи");
    case SQLITE_FULL:
        return QStringLiteral("на диске нет места для базы данных");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("файл не является базой данных или повреждён");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("база данных занята другой программой");
    case SQLITE_IOERR:
        return QStringLiteral("ошибка чтения или записи файла базы данных");
    default:
        return QStringLiteral("база данных не принимает запись");
    }
}

QString PostgresFailure(const QString& sqlState, bool connectionLost)
{
    if (connectionLost || sqlState.startsWith(u"08") || sqlState.startsWith(u"57"))
        return QStringLiteral("нет связи с базой данных");
    if (sqlState.startsWith(u"22") || sqlState.startsWith(u"23"))
        return {};
    if (sqlState == u"42501")
        return QStringLiteral("нет доступа к таблице");
    if (sqlState == u"42P01")
        return QStringLiteral("в базе данных нет такой таблицы");
    if (sqlState == u"53100")
        return QStringLiteral("на диске сервера базы данных нет места");
    if (sqlState == u"25006")
        return QStringLiteral("база данных открыта только для чтения");
    return QStringLiteral("база данных не принимает запись");
}

QString QtDriverFailure(const QString& driver, const QSqlError& error)
{
    if (driver == u"QSQLITE") {
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number);
        return number ? SqliteFailure(code) : QStringLiteral("база данных не принимает запись");
    }
    if (driver == u"QPSQL")
        return PostgresFailure(error.nativeErrorCode(), error.type() == QSqlError::ConnectionError);
    return {};
}

QString ReadFailure(const QString& driver, const QSqlError& error, const QString& table)
{
    const QString state = error.nativeErrorCode();
    const bool postgres = driver == u"QPSQL";
    if ((postgres && state == u"42P01") || (driver == u"QSQLITE" && error.databaseText().startsWith(u"no such table")))
        return QStringLiteral("в базе данных нет такой таблицы");
    if (postgres && state == u"42501")
        return QStringLiteral("нет доступа к таблице");
    if (postgres && PostgresFailure(state, error.type() == QSqlError::ConnectionError).startsWith(u"нет связи"))
        return QStringLiteral("нет связи с базой данных");
    if (driver == u"QSQLITE") {
        bool number = false;
        const QString sentence = SqliteFailure(error.nativeErrorCode().toInt(&number));
        if (number && !sentence.isEmpty() && !sentence.startsWith(u"база данных не принимает"))
            return sentence;
    }
    return QStringLiteral("не удалось прочитать таблицу \"%1\"").arg(table);
}

QString FailureText(const QString& sentence, const QString& reason)
{
    return sentence + QStringLiteral(": ") + reason.simplified();
}
