#pragma once
// What a database's refusal means for an export: a fault of the row itself (a value the table
// refuses), after which the export goes on with the next row, or a failure of the database as a
// whole (it cannot be written, the connection is gone, the disk is full, the table is missing or
// not ours to write), after which every further row would fail the same way. The second kind is
// told by a Russian sentence saying what failed, followed by what the database client said.
#include <QString>

class QSqlError;

// The sentence for a SQLite result code; empty for a fault of the row.
QString SqliteFailure(int code);
// The sentence for a SQLite statement that cannot be prepared, with SQLite's reason: mostly a
// missing table, else what the code says; never empty.
QString SqlitePrepareFailure(int code, const QString& reason);
// The sentence for a PostgreSQL SQLSTATE; empty for a fault of the row. connectionLost: the
// connection is no longer usable, whatever the state says.
QString PostgresFailure(const QString& sqlState, bool connectionLost);
// The sentence for an error of the Qt driver (SQLite's code or PostgreSQL's SQLSTATE as its
// native code); empty for a fault of the row, and for the drivers whose codes are not known.
QString QtDriverFailure(const QString& driver, const QSqlError& error);
// The sentence for a table that cannot be read (a missing table, no access, no connection).
QString ReadFailure(const QString& driver, const QSqlError& error, const QString& table);
// A failure that ends the work: the sentence given, or, when it is empty (the code named no
// cause of the whole database), that the database does not take the rows.
QString WholeFailure(const QString& sentence);
// "нет связи с базой данных: reason", for a connection that cannot be opened.
QString ConnectionFailure(const QString& reason);
// "sentence: reason", the client's reason without the line breaks it may hold.
QString FailureText(const QString& sentence, const QString& reason);
