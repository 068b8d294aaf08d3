/*
 * Serves THistoryRows as a two-level Qt tree of dates and their polls. An index's internal id is 0
 * for a date, or the date's time-order position plus one for a poll, so parent() needs no node
 * objects. DatePos and PollPos map rows to array positions, reversing them when the newest come
 * first. While FBuilding is set, a model reset stays open and index and rowCount report nothing.
 * BeginBuild and the Add calls open that reset and EndBuild closes it, while Rebuild and Adopt
 * close one left open.
 */
#include "app/detail/HistoryModel.h"

#include "base/FormatDateTime.h"

#include <utility>

namespace {

QString Text(const char* format, TDateTime time)
{
    return QString::fromStdString(FormatDateTime(format, time));
}

} // namespace

void THistoryModel::Clear()
{
    beginResetModel();
    FRows.Clear();
    endResetModel();
}

// A rebuild by hand under way is ended by it, its reset with it.
void THistoryModel::Rebuild(const std::vector<TSilos*>& suspensions)
{
    // A reset is opened only if no hand rebuild holds one open, so begin and end stay paired.
    if (!FBuilding)
        beginResetModel();
    FBuilding = false;
    FRows = THistoryRows::Built(suspensions);
    endResetModel();
}

void THistoryModel::Refresh(const std::vector<TSilos*>& suspensions)
{
    // A hand rebuild still open is finished by a full rebuild, which also closes its reset.
    if (FBuilding)
        return Rebuild(suspensions);
    beginResetModel();
    // False means the rows cannot tell what the sensors gained since, so they are built anew.
    if (!FRows.Refresh(suspensions))
        FRows = THistoryRows::Built(suspensions);
    endResetModel();
}

void THistoryModel::Adopt(THistoryRows rows, const std::vector<TSilos*>& suspensions)
{
    if (!FBuilding)
        beginResetModel();
    FBuilding = false;
    FRows = std::move(rows);
    if (!FRows.Refresh(suspensions))
        FRows = THistoryRows::Built(suspensions);
    endResetModel();
}

void THistoryModel::BeginBuild()
{
    if (FBuilding)
        return;
    beginResetModel();
    FBuilding = true;
    // The reset stays open until EndBuild, and the tree shows empty meanwhile.
    FRows.Clear();
}

void THistoryModel::EndBuild()
{
    if (!FBuilding)
        return;
    // Group recomputes each date's first poll position, which PollsOf reads, before the views see
    // the rows again.
    FRows.Group();
    FBuilding = false;
    endResetModel();
}

void THistoryModel::AddSilos(const TSilos* silos)
{
    if (!silos)
        return;
    // Outside a hand rebuild, each call is its own small build: it opens a reset and EndBuild
    // closes it and regroups.
    const bool own = !FBuilding;
    if (own) {
        beginResetModel();
        FBuilding = true;
    }
    FRows.AddSilos(*silos);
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
    FRows.AddPoints(points);
    if (own)
        EndBuild();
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
        // Example: with 5 dates, a date at row 1 moves to row 3; for a poll, the count is that of
        // its date, internalId minus 1.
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
    // dateStart_ has one entry past the last date, so date + 1 is valid for the last date as well.
    return static_cast<int>(FRows.DateStart(static_cast<size_t>(date) + 1) - FRows.DateStart(static_cast<size_t>(date)));
}

int THistoryModel::PollPos(int date, int row) const
{
    const int first = static_cast<int>(FRows.DateStart(static_cast<size_t>(date)));
    // Example: for a date whose polls start at 40 and number 3, newest first, row 0 is position 42
    // and row 2 is position 40.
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
    // Example: with 10 dates and newest first, root row 0 reads Dates()[9].
    if (index.internalId() == 0)
        return FRows.Dates()[static_cast<size_t>(DatePos(index.row()))].Point;
    return FRows.Polls()[static_cast<size_t>(PollPos(static_cast<int>(index.internalId() - 1), index.row()))].Point;
}

QModelIndex THistoryModel::NewestPoll() const
{
    // During a hand rebuild the rows are incomplete, so no index is given.
    if (FRows.IsEmpty() || FBuilding)
        return {};
    const int date = DateCount() - 1;
    // The newest date is last in time order; its newest poll is its last child when oldest come
    // first, and its first child otherwise.
    const int row = FDirection == kOldestFirst ? PollsOf(date) - 1 : 0;
    return createIndex(row, 0, quintptr(date + 1));
}

QModelIndex THistoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (FBuilding || column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < DateCount() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Poll rows have no children.
    if (parent.internalId() != 0)
        return {};
    const int date = DatePos(parent.row());
    // The child's id holds the date's time-order position rather than its row, so it stays valid
    // when the direction flips.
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
