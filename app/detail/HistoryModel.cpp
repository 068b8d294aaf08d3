#include "app/detail/HistoryModel.h"

#include "base/FormatDateTime.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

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
template <class Row, class Key, class PointAt, class SourceAt>
void MergeFirstSeen(std::vector<Row>& rows, size_t count, PointAt pointAt, SourceAt sourceAt, Key key,
                    std::vector<Row>& scratch)
{
    scratch.clear();
    scratch.reserve(rows.size() + count);
    size_t i = 0;
    size_t j = 0;
    while (j < count) {
        const auto k = key(pointAt(j));
        while (i < rows.size() && key(rows[i].Point) < k)
            scratch.push_back(rows[i++]);
        const Row first{pointAt(j), sourceAt(j)};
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

template <class Row, class Key, class Points>
void MergeSensor(std::vector<Row>& rows, const Points& points, uint32_t source, Key key, std::vector<Row>& scratch)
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

QString Text(const char* format, TDateTime time)
{
    return QString::fromStdString(FormatDateTime(format, time));
}

} // namespace

void THistoryModel::Clear()
{
    beginResetModel();
    FPolls.clear();
    FDates.clear();
    FDateStart.assign(1, 0);
    FRead.clear();
    endResetModel();
}

void THistoryModel::Rebuild(const std::vector<TSilos*>& suspensions)
{
    BeginBuild();
    std::vector<TSensorRead> read;
    ForEachSensor(suspensions, [&](const TTIT& sensor) {
        sensor.ReadAverages([&](const auto& points, uint64_t revision) {
            AddSensor(points);
            read.push_back({&sensor, revision, points.size()});
        });
    });
    EndBuild();
    FRead = std::move(read);
}

void THistoryModel::Refresh(const std::vector<TSilos*>& suspensions)
{
    std::vector<TRow> gained;
    if (FBuilding || FRead.empty() || !ReadGained(suspensions, gained))
        return Rebuild(suspensions);
    beginResetModel();
    const auto merge = [&](std::vector<TRow>& rows, auto key) {
        // By key; the points of a key stay in the walk's order, and each sensor's in its own.
        std::stable_sort(gained.begin(), gained.end(),
                         [&](const TRow& a, const TRow& b) { return key(a.Point) < key(b.Point); });
        MergeFirstSeen(rows, gained.size(), [&](size_t j) -> const TTITPoint& { return gained[j].Point; },
                       [&](size_t j) { return gained[j].Source; }, key, FScratch);
    };
    merge(FDates, DateKey);
    merge(FPolls, PollKey);
    Group();
    endResetModel();
}

bool THistoryModel::ReadGained(const std::vector<TSilos*>& suspensions, std::vector<TRow>& gained)
{
    size_t at = 0;
    bool same = true;
    ForEachSensor(suspensions, [&](const TTIT& sensor) {
        if (!same || at >= FRead.size() || FRead[at].Sensor != &sensor) {
            same = false;
            return;
        }
        TSensorRead& read = FRead[at];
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
    return same && at == FRead.size();
}

void THistoryModel::BeginBuild()
{
    if (FBuilding)
        return;
    beginResetModel();
    FBuilding = true;
    FPolls.clear();
    FDates.clear();
    FRead.clear();
    FNextSource = 0;
}

void THistoryModel::EndBuild()
{
    if (!FBuilding)
        return;
    Group();
    FBuilding = false;
    endResetModel();
}

void THistoryModel::AddSilos(const TSilos* silos)
{
    if (!silos)
        return;
    const bool own = !FBuilding;
    if (own) {
        beginResetModel();
        FBuilding = true;
    }
    FRead.clear();
    for (int k = 0; k < silos->TITCount(); ++k)
        silos->GetTIT(k)->ReadAverages([&](const auto& points, uint64_t) { AddSensor(points); });
    if (own)
        EndBuild();
}

void THistoryModel::AddPoints(std::span<const TTITPoint> points)
{
    const bool own = !FBuilding;
    if (own) {
        beginResetModel();
        FBuilding = true;
    }
    FRead.clear();
    AddSensor(points);
    if (own)
        EndBuild();
}

template <class Points>
void THistoryModel::AddSensor(const Points& points)
{
    const uint32_t source = FNextSource++;
    MergeSensor(FPolls, points, source, PollKey, FScratch);
    MergeSensor(FDates, points, source, DateKey, FScratch);
}

void THistoryModel::Group()
{
    FDateStart.assign(FDates.size() + 1, 0);
    uint32_t poll = 0;
    for (size_t date = 0; date < FDates.size(); ++date) {
        FDateStart[date] = poll;
        const int64_t day = FDates[date].Point.Days();
        while (poll < FPolls.size() && FPolls[poll].Point.Days() == day)
            ++poll;
    }
    FDateStart[FDates.size()] = poll;
}

void THistoryModel::SetDirection(int direction)
{
    direction = direction == kOldestFirst ? kOldestFirst : kNewestFirst;
    if (direction == FDirection)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    FDirection = direction;
    // Reversing the direction mirrors every row within its parent; the internal ids (the date
    // positions) stay, so selection and focus follow their points.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        const int count = old.internalId() == 0 ? DateCount() : PollsOf(static_cast<int>(old.internalId() - 1));
        after.append(createIndex(count - 1 - old.row(), old.column(), old.internalId()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int THistoryModel::DatePos(int row) const
{
    return FDirection == kOldestFirst ? row : DateCount() - 1 - row;
}

int THistoryModel::PollsOf(int date) const
{
    return static_cast<int>(FDateStart[static_cast<size_t>(date) + 1] - FDateStart[static_cast<size_t>(date)]);
}

int THistoryModel::PollPos(int date, int row) const
{
    const int first = static_cast<int>(FDateStart[static_cast<size_t>(date)]);
    return first + (FDirection == kOldestFirst ? row : PollsOf(date) - 1 - row);
}

QModelIndex THistoryModel::DateIndex(int date) const
{
    return createIndex(FDirection == kOldestFirst ? date : DateCount() - 1 - date, 0, quintptr(0));
}

std::optional<TTITPoint> THistoryModel::PointAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return std::nullopt;
    if (index.internalId() == 0)
        return FDates[static_cast<size_t>(DatePos(index.row()))].Point;
    return FPolls[static_cast<size_t>(PollPos(static_cast<int>(index.internalId() - 1), index.row()))].Point;
}

QModelIndex THistoryModel::NewestPoll() const
{
    if (FPolls.empty() || FBuilding)
        return {};
    const int date = DateCount() - 1;
    const int row = FDirection == kOldestFirst ? PollsOf(date) - 1 : 0;
    return createIndex(row, 0, quintptr(date + 1));
}

QModelIndex THistoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (FBuilding || column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < DateCount() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0)
        return {};
    const int date = DatePos(parent.row());
    return row < PollsOf(date) ? createIndex(row, 0, quintptr(date + 1)) : QModelIndex();
}

QModelIndex THistoryModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return DateIndex(static_cast<int>(child.internalId() - 1));
}

int THistoryModel::rowCount(const QModelIndex& parent) const
{
    if (FBuilding)
        return 0;
    if (!parent.isValid())
        return DateCount();
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return PollsOf(DatePos(parent.row()));
}

int THistoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant THistoryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const auto point = PointAt(index);
    if (!point)
        return {};
    return IsDate(index) ? Text("dd.mm.yyyy", point->Time) : Text("hh.nn.ss", point->Time);
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("История измерений");
    return {};
}
