#pragma once
// The poll history tree: the times at which readings exist, grouped by calendar date. Root rows
// are dates, their children the poll times of that date; every row holds a copy of one history
// point (a date row the first point that created it, a poll row the first point seen at that
// Unix second).
//
// A year of hourly polls of a whole board is millions of points, so the tree is not made of node
// objects: rows are positions in the sorted arrays of THistoryRows, which may also be built
// beside the window and taken in whole (Adopt). The sort direction only reverses how rows map to
// positions.
#include "app/detail/HistoryRows.h"
#include "core/TITPoint.h"

#include <QAbstractItemModel>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class TSilos;
class TTIT;

class THistoryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The header's sort direction: newest first, or oldest first.
    static constexpr int kNewestFirst = 0;
    static constexpr int kOldestFirst = 1;

    using QAbstractItemModel::QAbstractItemModel;

    void Clear();
    // Empties the tree and adds every suspension's polls (nullptr skipped), remembering how far
    // it read each sensor, for Refresh.
    void Rebuild(const std::vector<TSilos*>& suspensions);
    // The tree Rebuild would make, reading only the averaged points each sensor gained after its
    // last since the tree was made from the same suspensions. Any other change of a sensor's
    // averaged points (TPointHistory::Revision), of the suspensions, or a tree added to by hand
    // since, rebuilds it.
    void Refresh(const std::vector<TSilos*>& suspensions);
    // The tree of rows built elsewhere (THistoryRows::Built), brought up to date with the
    // suspensions as Refresh would: what the sensors gained since is read, and rows of other
    // suspensions or of averaged points changed since are rebuilt.
    void Adopt(THistoryRows rows, const std::vector<TSilos*>& suspensions);

    // A rebuild by hand: the tree is emptied and shows nothing new until EndBuild.
    void BeginBuild();
    void EndBuild();
    // Adds the averaged points of every sensor of the suspension (nothing for nullptr).
    void AddSilos(const TSilos* silos);
    // Adds points given in time order (one sensor's history).
    void AddPoints(std::span<const TTITPoint> points);

    int Direction() const { return FDirection; }
    // Any value but kOldestFirst counts as newest first.
    void SetDirection(int direction);

    int DateCount() const { return static_cast<int>(FRows.Dates().size()); }
    int PollCount() const { return static_cast<int>(FRows.Polls().size()); }
    bool IsEmpty() const { return FRows.IsEmpty(); }

    bool IsDate(const QModelIndex& index) const { return index.isValid() && index.internalId() == 0; }
    // The point a row holds; nullopt for an invalid index.
    std::optional<TTITPoint> PointAt(const QModelIndex& index) const;
    // The newest poll row: the first child of the first date when the newest come first, else
    // the last child of the last date; invalid when the tree is empty.
    QModelIndex NewestPoll() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Positions in time order; rows follow the direction.
    int DatePos(int row) const;
    int PollPos(int date, int row) const;
    int PollsOf(int date) const;
    QModelIndex DateIndex(int date) const;

    THistoryRows FRows;
    int FDirection = kNewestFirst;
    bool FBuilding = false;
};
