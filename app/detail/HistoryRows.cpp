#include "app/detail/HistoryRows.h"

#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

using TRow = THistoryRows::TRow;

// Polls are told apart by their date and their Unix second; both only grow along a sensor's
// history, so each sensor's points arrive already in this order.
std::pair<int64_t, int64_t> PollKey(const TTITPoint& point)
{
    return {point.Days(), point.UnixTime};
}

int64_t DateKey(const TTITPoint& point)
{
    return point.Days();
}

// Merges count points, sorted by key, into the sorted, duplicate-free rows. Of the points of one
// key the first counts; where the rows have the key already, the row stays unless the point
// comes from a sensor earlier in the walk (a rebuild would have met that one first).
template <class Key, class PointAt, class SourceAt>
void MergeFirstSeen(std::vector<TRow>& rows, size_t count, PointAt pointAt, SourceAt sourceAt, Key key,
                    std::vector<TRow>& scratch)
{
    scratch.clear();
    scratch.reserve(rows.size() + count);
    size_t i = 0;
    size_t j = 0;
    while (j < count) {
        const auto k = key(pointAt(j));
        while (i < rows.size() && key(rows[i].Point) < k)
            scratch.push_back(rows[i++]);
        const TRow first{pointAt(j), sourceAt(j)};
        while (j < count && key(pointAt(j)) == k)
            ++j;
        if (i < rows.size() && key(rows[i].Point) == k) {
            scratch.push_back(rows[i].Source <= first.Source ? rows[i] : first);
            ++i;
        } else {
            scratch.push_back(first);
        }
    }
    scratch.insert(scratch.end(), rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end());
    rows.swap(scratch);
}

template <class Key, class Points>
void MergeSensor(std::vector<TRow>& rows, const Points& points, uint32_t source, Key key, std::vector<TRow>& scratch)
{
    // Most sensors of a board were polled together: nothing new, and nothing to copy.
    const auto pointOf = [](const auto& item) -> const TTITPoint& {
        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, TTITPoint>)
            return item;
        else
            return item.Point;
    };
    const auto less = [&](const auto& a, const auto& b) { return key(pointOf(a)) < key(pointOf(b)); };
    if (points.empty() || std::includes(rows.begin(), rows.end(), points.begin(), points.end(), less))
        return;
    MergeFirstSeen(rows, points.size(), [&](size_t j) -> const TTITPoint& { return points[j]; },
                   [source](size_t) { return source; }, key, scratch);
}

// Every sensor of the suspensions, in the walk's order.
template <class Work>
void ForEachSensor(const std::vector<TSilos*>& suspensions, Work work)
{
    for (const TSilos* silos : suspensions)
        if (silos)
            for (int k = 0; k < silos->TITCount(); ++k)
                work(*silos->GetTIT(k));
}

} // namespace

THistoryRows THistoryRows::Built(const std::vector<TSilos*>& suspensions)
{
    THistoryRows rows;
    std::vector<TSensorRead> read;
    ForEachSensor(suspensions, [&](const TTIT& sensor) {
        sensor.ReadAverages([&](const auto& points, uint64_t revision) {
            rows.AddSensor(points);
            read.push_back({&sensor, revision, points.size()});
        });
    });
    rows.Group();
    rows.read_ = std::move(read);
    return rows;
}

bool THistoryRows::Refresh(const std::vector<TSilos*>& suspensions)
{
    std::vector<TRow> gained;
    if (read_.empty() || !ReadGained(suspensions, gained))
        return false;
    const auto merge = [&](std::vector<TRow>& rows, auto key) {
        // By key; the points of a key stay in the walk's order, and each sensor's in its own.
        std::stable_sort(gained.begin(), gained.end(),
                         [&](const TRow& a, const TRow& b) { return key(a.Point) < key(b.Point); });
        MergeFirstSeen(rows, gained.size(), [&](size_t j) -> const TTITPoint& { return gained[j].Point; },
                       [&](size_t j) { return gained[j].Source; }, key, scratch_);
    };
    merge(dates_, DateKey);
    merge(polls_, PollKey);
    Group();
    return true;
}

bool THistoryRows::ReadGained(const std::vector<TSilos*>& suspensions, std::vector<TRow>& gained)
{
    size_t at = 0;
    bool same = true;
    ForEachSensor(suspensions, [&](const TTIT& sensor) {
        if (!same || at >= read_.size() || read_[at].Sensor != &sensor) {
            same = false;
            return;
        }
        TSensorRead& read = read_[at];
        sensor.ReadAverages([&](const auto& points, uint64_t revision) {
            if (revision != read.Revision || points.size() < read.Count) {
                same = false;
                return;
            }
            for (size_t i = read.Count; i < points.size(); ++i)
                gained.push_back({points[i], static_cast<uint32_t>(at)});
            read.Count = points.size();
        });
        ++at;
    });
    return same && at == read_.size();
}

void THistoryRows::Clear()
{
    polls_.clear();
    dates_.clear();
    dateStart_.assign(1, 0);
    read_.clear();
    nextSource_ = 0;
}

void THistoryRows::AddSilos(const TSilos& silos)
{
    read_.clear();
    for (int k = 0; k < silos.TITCount(); ++k)
        silos.GetTIT(k)->ReadAverages([&](const auto& points, uint64_t) { AddSensor(points); });
}

void THistoryRows::AddPoints(std::span<const TTITPoint> points)
{
    read_.clear();
    AddSensor(points);
}

template <class Points>
void THistoryRows::AddSensor(const Points& points)
{
    const uint32_t source = nextSource_++;
    MergeSensor(polls_, points, source, PollKey, scratch_);
    MergeSensor(dates_, points, source, DateKey, scratch_);
}

void THistoryRows::Group()
{
    dateStart_.assign(dates_.size() + 1, 0);
    uint32_t poll = 0;
    for (size_t date = 0; date < dates_.size(); ++date) {
        dateStart_[date] = poll;
        const int64_t day = dates_[date].Point.Days();
        while (poll < polls_.size() && polls_[poll].Point.Days() == day)
            ++poll;
    }
    dateStart_[dates_.size()] = poll;
}
