#pragma once
// The poll history tree: the times at which readings exist, grouped by calendar date. Root rows
// are dates, their children the poll times of that date; every row holds a copy of one history
// point (a date row the first point that created it, a poll row the first point seen at that
// Unix second).
//
// A year of hourly polls of a whole board is millions of points, so the tree is not made of node
// objects: the polls are one sorted array, the dates another with the index of each date's first
// poll, and rows are positions in them. Each suspension's sensors are merged in with one linear
// pass per sensor, read where the sensor keeps them, which keeps the first point of every time
// and date as a sensor-by-sensor walk would. The sort direction only reverses how rows map to
// positions.
//
// After a pass the sensors have only gained points after their last: Refresh reads just those,
// so that the end of a pass does not take longer as the history grows.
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

    int DateCount() const { return static_cast<int>(FDates.size()); }
    int PollCount() const { return static_cast<int>(FPolls.size()); }
    bool IsEmpty() const { return FPolls.empty(); }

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
    // A row's point, and the place in the walk of the sensor it was taken from: of the points of
    // one time or date, the tree holds the one a walk of the sensors in order sees first.
    struct TRow {
        TTITPoint Point;
        uint32_t Source = 0;
    };
    // How far a sensor was read, and at which revision of its averaged points.
    struct TSensorRead {
        const TTIT* Sensor = nullptr;
        uint64_t Revision = 0;
        size_t Count = 0;
    };

    // Positions in time order; rows follow the direction.
    int DatePos(int row) const;
    int PollPos(int date, int row) const;
    int PollsOf(int date) const;
    QModelIndex DateIndex(int date) const;
    void Group();
    template <class Points>
    void AddSensor(const Points& points);
    // The points the sensors gained after what was read of them, each with its sensor's place in
    // the walk; false when a sensor changed otherwise, or the walk is not the one read.
    bool ReadGained(const std::vector<TSilos*>& suspensions, std::vector<TRow>& gained);

    std::vector<TRow> FPolls;             // by (date, Unix second), one per pair
    std::vector<TRow> FDates;             // by date, one per date
    std::vector<uint32_t> FDateStart;     // FDates.size() + 1 entries: the first poll of each date
    std::vector<TRow> FScratch;           // reused by the merges
    std::vector<TSensorRead> FRead;       // in the walk's order, while the tree is what it read
    uint32_t FNextSource = 0;
    int FDirection = kNewestFirst;
    bool FBuilding = false;
};
