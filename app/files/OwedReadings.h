#pragma once
// What the automatic export still owes its table, kept beside the data file so that the promise
// "они будут выгружены при следующем экспорте" outlives the program: the rows that did not reach
// the table although later rows of their sensor did (the export's own rule, "newer than the
// table's newest row", would never send them again), and, per sensor, the newest time the table
// was known to hold, by which an export that cannot read the table still counts what it had to
// send. The file is "<data file>.autoexport", replaced whole through a synced temporary file as
// the data file is; it belongs to one table, named by a fingerprint of the connection without
// its password.
#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <tuple>

// A sensor as the table names it: display name, block + 1, suspension + 1, sensor + 1.
using TSensorKey = std::tuple<QString, int, int, int>;
// One row by its sensor and time: display name, block + 1, suspension + 1, sensor + 1, FixTime.
using TSensorTime = std::tuple<QString, int, int, int, double>;

struct TOwedReadings {
    QByteArray Target;                    // the table owed to (OwedTarget); empty: none yet
    std::map<TSensorKey, double> Newest;  // the newest FixTime the table was known to hold
    std::set<TSensorTime> Unsent;         // rows that did not reach it, not newer than Newest

    bool operator==(const TOwedReadings&) const = default;
};

// The kept list of a data file.
QString OwedReadingsPath(const QString& dataFile);
// The fingerprint of a table: the connection's driver, database, host, port and user, and the
// table's name. A changed password leaves it the same table.
QByteArray OwedTarget(const QString& connectionString, const QString& table);

// Reads a kept list; nothing owed when there is no file. Raises Exception saying why when the
// file cannot be read or holds anything but a list (a damaged file, one too large to be one).
TOwedReadings ReadOwedReadings(const QString& path);
// Replaces the kept list whole (the old one stays when that fails); raises Exception saying why.
void WriteOwedReadings(const QString& path, const TOwedReadings& owed);
