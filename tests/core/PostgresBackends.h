#pragma once
// The server processes of a PostgreSQL test server, for the tests of a connection lost while it
// works: another connection's process found by the table its last statement named, and ended.
#include "core/DB/DBConnection.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

// The server process of the other connection whose last statement named the table; 0 (and a
// test failure) when there is none.
inline int BackendNamingTable(const QString& connection, const QString& table)
{
    TDBConnection db(connection);
    QSqlQuery query(db.Database());
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT pid FROM pg_stat_activity "
                                          "WHERE pid <> pg_backend_pid() AND query LIKE '%%1%'")
                               .arg(table)));
    if (!query.next()) {
        ADD_FAILURE() << "no other connection working on " << table.toStdString() << " was found";
        return 0;
    }
    return query.value(0).toInt();
}

// Ends that server process: its connection is lost to the client.
inline void EndBackend(const QString& connection, int pid)
{
    TDBConnection db(connection);
    QSqlQuery query(db.Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)));
    ASSERT_TRUE(query.next());
    EXPECT_TRUE(query.value(0).toBool()) << "server process " << pid;
}
