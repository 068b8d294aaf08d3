/*
 * Builds each sensor's replacement history away from the tree. The constructor takes every
 * distinct suspension's rows from the query, one sensor at a time, counts them and assigns them
 * into a private history. LeftOut compares each sensor's current points with its new history, and
 * TakeIn swaps the two. LeftOut must run before TakeIn, because afterwards the sensors hold the
 * new histories and this object holds the old ones.
 */
#include "core/Device/ImportedHistories.h"

#include "core/DB/ReadingsQuery.h"
#include "core/DB/RowProgress.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

#include <unordered_set>
#include <utility>

namespace {

std::vector<TTITPoint> PointsOf(const std::vector<TReadingValue>& rows)
{
    std::vector<TTITPoint> points(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        points[i].SetTime(rows[i].FixTime);
        points[i].Value = rows[i].Val;
    }
    return points;
}

// How many of the points (in time order) have none of the history's points within
// kSamePointSpan of their time: one walk along both.
qint64 PointsNotIn(const std::vector<TTITPoint>& points, const TPointHistory& history)
{
    // Both lists are in time order, so near only moves forward. For example, with history times 10
    // and 20, the point at 20 skips 10, lands on 20 within the span and is not counted.
    const TPointList& others = history.Points();
    auto near = others.begin();
    qint64 missing = 0;
    for (const TTITPoint& point : points) {
        while (near != others.end() && near->Time < point.Time - kSamePointSpan)
            ++near;
        if (near == others.end() || near->Time > point.Time + kSamePointSpan)
            ++missing;
    }
    return missing;
}

} // namespace

TImportedHistories::TImportedHistories(const std::vector<TSilos*>& suspensions, TReadingsQuery& query,
                                       int averagePeriod, const IRowProgress* progress)
{
    std::unordered_set<const TSilos*> seen;
    for (TSilos* silos : suspensions) {
        // Null entries are skipped, and so is a suspension listed twice, so its sensors get one
        // entry each.
        if (!silos || !seen.insert(silos).second)
            continue;
        const QString name = silos->GetName();
        for (int i = 0; i < silos->TITCount(); ++i) {
            // Cancellation is checked before each sensor's query. Since nothing is swapped until
            // TakeIn, stopping here leaves every sensor unchanged.
            StopIfCancelled(progress);
            // The block address, suspension number and sensor index are passed counted from 1, as
            // SaveToTable writes them.
            const std::vector<TReadingValue> rows = query.TakeRows(name, silos->GetMBAddr() + 1, silos->No() + 1, i + 1);
            rows_ += qint64(rows.size());
            TSensor& sensor = sensors_.emplace_back(TSensor{silos->GetTIT(i), {}});
            sensor.History.Assign(PointsOf(rows), averagePeriod);
        }
    }
}

TReadingsLeftOut TImportedHistories::LeftOut() const
{
    TReadingsLeftOut left;
    for (const TSensor& sensor : sensors_)
        if (const qint64 missing = PointsNotIn(sensor.Sensor->Points(), sensor.History)) {
            ++left.Sensors;
            left.Readings += missing;
        }
    return left;
}

void TImportedHistories::TakeIn()
{
    // exchange sets the flag and returns its old value, so a second call does nothing.
    if (std::exchange(taken_, true))
        return;
    for (TSensor& sensor : sensors_)
        sensor.Sensor->SwapHistory(sensor.History);
}
