#pragma once
// A database that refuses every row, for the exports that fail as a whole: a SQLite file made
// read-only (a write version, byte 18 of its header, newer than the library's), or, on a
// PostgreSQL server, a role that may read the table but not write it, dropped with this object.
#include "core/DB/ConnectionString.h"
#include "core/DB/DBConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

class UnwritableDatabase {
public:
    UnwritableDatabase() = default;
    ~UnwritableDatabase()
    {
        if (role_.isEmpty())
            return;
        try {
            TDBConnection db(connection_);
            db.Exec(QStringLiteral("DROP OWNED BY %1").arg(role_));   // its right to read, if the table is left
            db.Exec(QStringLiteral("DROP ROLE %1").arg(role_));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "role " << role_.toStdString() << " left: " << e.what();
        }
    }
    UnwritableDatabase(const UnwritableDatabase&) = delete;
    UnwritableDatabase& operator=(const UnwritableDatabase&) = delete;

    // The connection string through which the database of `connection` (one that may write)
    // refuses every row of the table; empty when the SQLite file could not be changed.
    QString Connection(const QString& connection, const QString& table)
    {
        TDBConnectionParams params = ParseConnectionString(connection);
        if (params.Driver != u"QPSQL") {
            QFile file(params.DatabaseName);
            const bool changed = file.open(QIODevice::ReadWrite) && file.seek(18) && file.write("\x03", 1) == 1;
            EXPECT_TRUE(changed) << params.DatabaseName.toStdString() << ": " << file.errorString().toStdString();
            return changed ? connection : QString();
        }
        static int counter = 0;
        connection_ = connection;
        role_ = QStringLiteral("tz_reader_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        TDBConnection db(connection);
        db.Exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role_));
        db.Exec(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(table, role_));
        params.UserName = role_;
        return MakeConnectionString(params);
    }

    // How the failure of the first row written begins.
    QString Refusal() const
    {
        return role_.isEmpty() ? QStringLiteral("файл базы данных недоступен для записи: attempt to write a readonly database")
                               : QStringLiteral("нет доступа к таблице: ");
    }

private:
    QString connection_;
    QString role_;
};
