#include "core/DB/ReadingsQuery.h"

#include "base/Exception.h"
#include "core/DB/DatabaseFailure.h"
#include "core/DB/RowProgress.h"
#include "core/TITPoint.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <optional>

namespace {

// How often the scan looks at the dialog: often enough to stop at once, rarely enough to cost
// nothing.
constexpr qint64 kRowsPerCancelCheck = 1024;

std::string Failure(const TDBConnection& connection, const QSqlQuery& query, const QString& table)
{
    return FailureText(ReadFailure(connection.Driver(), query.lastError(), table), query.lastError().text()).toStdString();
}

// A column's number, when it holds one: a text (which SQLite keeps in a float column when it
// reads as no number) or NULL gives none.
std::optional<double> Number(const QVariant& value)
{
    bool ok = false;
    const double number = value.isNull() ? 0 : value.toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number;
}

// Why a row's time and value make no reading; empty when they make one.
QString WhyNoReading(const std::optional<double>& fixTime, const std::optional<double>& val)
{
    if (!fixTime)
        return QStringLiteral("время (FixTime) не число");
    if (!IsPollTime(*fixTime))
        return QStringLiteral("время (FixTime) не может быть временем опроса");
    if (!val)
        return QStringLiteral("значение (Val) не число");
    if (!std::isfinite(*val))
        return QStringLiteral("значение (Val) бесконечно");
    return {};
}

// A column as the operator can find it in the table: quoted text, shortened; NULL as such.
QString ColumnText(const QVariant& value)
{
    constexpr qsizetype kShownChars = 40;
    if (value.isNull())
        return QStringLiteral("NULL");
    const QString text = value.toString();
    return QLatin1Char('"') + (text.size() > kShownChars ? text.left(kShownChars) + QStringLiteral("…") : text) +
           QLatin1Char('"');
}

} // namespace

TReadingsQuery::TReadingsQuery(const QString& connectionString, const QString& table, IRowProgress* progress,
                               const std::function<void(qint64 rows)>& counted)
{
    CheckTableName(table);
    TDBConnection connection(connectionString);
    if (counted)
        counted(CountReadings(connection, table));
    {
        QSqlQuery query(connection.Database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select SilosName, DevAddr, DevNo, TIT, FixTime, Val from %1").arg(table)))
            throw Exception(Failure(connection, query, table));
        Key key;
        std::vector<TReadingValue>* bucket = nullptr;
        while (query.next()) {
            if (++rowCount_ % kRowsPerCancelCheck == 0)
                StopIfCancelled(progress);
            AdvanceRow(progress);
            const std::optional<double> fixTime = Number(query.value(4));
            const std::optional<double> val = Number(query.value(5));
            if (const QString why = WhyNoReading(fixTime, val); !why.isEmpty()) {
                Refuse(query, why);
                continue;
            }
            Key next{query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt()};
            // Rows of one sensor usually follow each other, as the export wrote them.
            if (!bucket || !(next == key)) {
                key = std::move(next);
                bucket = &rows_[key];
            }
            bucket->push_back({*fixTime, *val});
        }
        if (query.lastError().isValid())
            throw Exception(Failure(connection, query, table));
    }
}

std::vector<TReadingValue> TReadingsQuery::TakeRows(const QString& silosName, int devAddr, int devNo, int tit)
{
    return rows_.take(Key{silosName, devAddr, devNo, tit});
}

void TReadingsQuery::Refuse(const QSqlQuery& row, const QString& why)
{
    ++refusedCount_;
    if (refusedRows_.size() >= kDescribedRefusals)
        return;
    QStringList columns;
    for (int i = 0; i < 6; ++i)
        columns << ColumnText(row.value(i));
    refusedRows_.push_back(
        QStringLiteral("строка %1 (%2): %3").arg(rowCount_).arg(columns.join(QStringLiteral(", ")), why));
}
