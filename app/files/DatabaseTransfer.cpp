#include "app/files/DatabaseTransfer.h"

#include "base/Exception.h"
#include "core/DB/ReadingsQuery.h"
#include "core/DB/ReadingsTable.h"
#include "core/Device/PointHistory.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

#include <algorithm>
#include <unordered_set>

std::vector<TSilos*> UniqueSuspensions(const std::vector<TSilos*>& suspensions)
{
    std::vector<TSilos*> unique;
    std::unordered_set<const TSilos*> seen;
    for (TSilos* silos : suspensions)
        if (silos && seen.insert(silos).second)
            unique.push_back(silos);
    return unique;
}

qint64 CountPoints(const std::vector<TSilos*>& suspensions)
{
    qint64 points = 0;
    for (const TSilos* silos : suspensions)
        for (int i = 0; i < silos->TITCount(); ++i)
            points += silos->GetTIT(i)->PointCount();
    return points;
}

void ExportArchiveToDB(const std::vector<TSilos*>& suspensions, const QString& connectionString, const QString& table,
                       IRowProgress* progress, const ExchangeLogSink& log, std::vector<QString>* refusals)
{
    TReadingsTable rows(connectionString, table, progress, log);
    const auto keepRefusals = [&rows, refusals] {
        if (refusals)
            for (const TReadingsTable::TRefusal& refusal : rows.RefusedRows())
                refusals->push_back(refusal.Told);
    };
    try {
        for (const TSilos* silos : suspensions)
            silos->SaveToTable(rows);
        rows.Commit();
    } catch (const Exception&) {
        keepRefusals();
        throw;
    }
    keepRefusals();
}

namespace {

// The table's rows of a sensor.
std::span<const TReadingValue> RowsOf(const TSilos& silos, int tit, const TReadingsQuery& query)
{
    return query.Rows(silos.GetName(), silos.GetMBAddr() + 1, silos.No() + 1, tit + 1);
}

// How many of the points have no row within kSamePointSpan of their time.
qint64 PointsWithoutRow(const std::vector<TTITPoint>& points, std::span<const TReadingValue> rows)
{
    std::vector<double> times;
    times.reserve(rows.size());
    for (const TReadingValue& row : rows)
        times.push_back(row.FixTime);
    std::sort(times.begin(), times.end());
    qint64 missing = 0;
    for (const TTITPoint& point : points) {
        const auto near = std::lower_bound(times.begin(), times.end(), point.Time - kSamePointSpan);
        if (near == times.end() || *near > point.Time + kSamePointSpan)
            ++missing;
    }
    return missing;
}

} // namespace

TReadingsLeftOut ReadingsNotInTable(const std::vector<TSilos*>& suspensions, const TReadingsQuery& query)
{
    TReadingsLeftOut left;
    for (const TSilos* silos : suspensions)
        for (int i = 0; i < silos->TITCount(); ++i)
            if (const qint64 missing = PointsWithoutRow(silos->GetTIT(i)->Points(), RowsOf(*silos, i, query))) {
                ++left.Sensors;
                left.Readings += missing;
            }
    return left;
}

qint64 TakeRows(const std::vector<TSilos*>& suspensions, const TReadingsQuery& query, int averagePeriod)
{
    qint64 taken = 0;
    for (TSilos* silos : suspensions) {
        silos->LoadFromQuery(query, averagePeriod);
        for (int i = 0; i < silos->TITCount(); ++i)
            taken += qint64(RowsOf(*silos, i, query).size());
    }
    return taken;
}
