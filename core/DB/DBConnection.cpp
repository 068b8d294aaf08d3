/*
 * Opens one Qt SQL connection under a name unique in the process, set up from the parsed
 * connection string with time-outs suited to each driver. The connection's registration is removed
 * both when opening fails and in the destructor. An existing SQLite file is first checked for and
 * then opened through a file URI with mode rw, so nothing is created. Tables, Exec and
 * NativeHandle all work on that one connection, and CheckTableName vets a name before it goes into
 * a statement.
 */
#include "core/DB/DBConnection.h"

#include "base/Exception.h"
#include "core/DB/ConnectionString.h"
#include "core/DB/DatabaseFailure.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(message.toStdString());
}

QString UniqueConnectionName()
{
    // The counter is atomic because connections are made on several threads; the names run
    // tz_db_1, tz_db_2 and so on.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("tz_db_%1").arg(++counter);
}

// Statements wait this long for a busy database, as the connection dialog's command time-out.
constexpr int kTimeoutSeconds = 20;

// The same 20 seconds is given in each driver's unit: 20000 ms for SQLite's busy wait, 20 s for
// PostgreSQL's connect, and ODBC attributes for any other driver.
QString DefaultOptions(const QString& driver)
{
    if (driver == u"QSQLITE")
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kTimeoutSeconds * 1000);
    if (driver == u"QPSQL")
        return QStringLiteral("connect_timeout=%1").arg(kTimeoutSeconds);
    return QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=%1;SQL_ATTR_LOGIN_TIMEOUT=%1").arg(kTimeoutSeconds);
}

// An existing SQLite file is opened by a URI of mode "rw", with which SQLite makes no file even
// when this one vanishes between the look and the opening.
QString ExistingSqliteFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        Fail(QStringLiteral("файл базы данных \"%1\" не существует").arg(path));
    QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    return uri.toString(QUrl::FullyEncoded);
}

} // namespace

TDBConnection::TDBConnection(const QString& connectionString, TDBOpen open) : name_(UniqueConnectionName())
{
    const TDBConnectionParams params = ParseConnectionString(connectionString);
    if (!QSqlDatabase::isDriverAvailable(params.Driver))
        Fail(QStringLiteral("драйвер базы данных %1 не установлен").arg(params.Driver));
    const bool existingSqlite = params.Driver == u"QSQLITE" && open == TDBOpen::Existing;
    // The name is resolved before addDatabase, so a missing file fails with no connection
    // registered.
    const QString databaseName = existingSqlite ? ExistingSqliteFile(params.DatabaseName) : params.DatabaseName;
    db_ = QSqlDatabase::addDatabase(params.Driver, name_);
    db_.setDatabaseName(databaseName);
    db_.setHostName(params.HostName);
    db_.setPort(params.Port);
    db_.setUserName(params.UserName);
    db_.setPassword(params.Password);
    QString options = DefaultOptions(params.Driver);
    // This option makes SQLite read the database name as the file URI built above.
    if (existingSqlite)
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    db_.setConnectOptions(options);
    if (!db_.open()) {
        // The reason is taken before db_ is reset, and db_ is cleared before removeDatabase so
        // that no handle still refers to the named connection.
        const QString reason = db_.lastError().text();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        Fail(ConnectionFailure(reason));
    }
}

TDBConnection::~TDBConnection()
{
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QStringList TDBConnection::Tables() const
{
    return db_.tables(QSql::Tables);
}

void TDBConnection::Exec(const QString& statement)
{
    QSqlQuery query(db_);
    if (!query.exec(statement))
        Fail(query.lastError().text());
}

void* TDBConnection::NativeHandle(const char* typeName) const
{
    const QVariant handle = db_.driver()->handle();
    // The type name must match exactly, so asking for "sqlite3*" on a PostgreSQL connection gives
    // nullptr.
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

void CheckTableName(const QString& table)
{
    static const QRegularExpression identifier(
        QStringLiteral(R"(^[\p{L}_][\p{L}\p{N}_]*(\.[\p{L}_][\p{L}\p{N}_]*)?$)"));
    // For example, "public.readings" passes, while "1t", "a b" or a name of 129 characters raises.
    if (table.size() > 128 || !identifier.match(table).hasMatch())
        Fail(QStringLiteral("недопустимое имя таблицы \"%1\"").arg(table));
}
