#pragma once
// The import's source: every row of the readings table, read once and grouped by the sensor
// that a row names (display name, block address + 1, suspension number + 1, sensor index + 1),
// so that each sensor takes exactly its own rows, compared as values and never pasted into a
// statement. The table has no key and no index; one pass over it serves every sensor, and the
// rows a sensor takes leave the query, so that they are not kept twice.
#include "core/DB/ReadingsTable.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class IRowProgress;
class QSqlQuery;

struct TReadingValue {
    double FixTime = 0;
    double Val = 0;
};

class TReadingsQuery {
public:
    // How many refused rows are described (RefusedRows), besides their count.
    static constexpr size_t kDescribedRefusals = 5;

    // Opens the connection on this thread and reads the table; raises Exception when that fails
    // and EAbort when the operator cancels while the rows are read (nothing has changed then).
    // The progress is advanced for each row read; counted, when given, is first handed the
    // number of rows the table holds. A row whose FixTime is no number, NaN or no time a poll can
    // have (IsPollTime), or whose Val is no number, NaN or infinite, is no reading: it is refused
    // and counted, not taken.
    TReadingsQuery(const QString& connectionString, const QString& table, IRowProgress* progress = nullptr,
                   const std::function<void(qint64 rows)>& counted = {});

    // Hands over the rows of one sensor in the table's order (none when it has none); the query
    // keeps none of them.
    std::vector<TReadingValue> TakeRows(const QString& silosName, int devAddr, int devNo, int tit);
    // Every row of the table, refused ones included.
    qint64 RowCount() const { return rowCount_; }
    qint64 RefusedCount() const { return refusedCount_; }
    // The first refused rows, each "строка N (its columns): why", N counting the table's rows
    // in the order read from 1.
    const std::vector<QString>& RefusedRows() const { return refusedRows_; }

private:
    struct Key {
        QString SilosName;
        int DevAddr = 0;
        int DevNo = 0;
        int TIT = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.SilosName, key.DevAddr, key.DevNo, key.TIT);
    }

    void Refuse(const QSqlQuery& row, const QString& why);

    QHash<Key, std::vector<TReadingValue>> rows_;
    qint64 rowCount_ = 0;
    qint64 refusedCount_ = 0;
    std::vector<QString> refusedRows_;
};
